/*
 * Keeps a page of consecutive contacts from one key range in entries_, with highlight_ as an index
 * into it. The moves find a starting key with FirstPos, LastPos, Next or Prev, read a page through
 * Forward or Backward, and install it with Fill, which clamps the highlight. LineDown, PageDown
 * and Refresh then call FillBack to top up a short page from before it. Pages are read into a
 * local vector, so a failed Forward or Backward leaves entries_ as it was; First and Last,
 * however, clear it up front.
 */
#include "browse/browse_window.h"

#include <algorithm>

#include "isam/isam_errors.h"
#include "logdb/log_store.h"

namespace mx {

using drivers::KeyPosition;

BrowseWindow::BrowseWindow(LogStore& log, int rows) : log_(log), rows_(std::max(rows, 1)) {}

// Separates the end of the range from a failure: kErrNoMoreKeys gives true with *found false,
// another error gives false. IsamError must still belong to the key call whose result came in as
// ok, so no other log call may come between.
bool BrowseWindow::Took(bool ok, bool* found) {
  *found = ok;
  return ok || log_.IsamError() == drivers::kErrNoMoreKeys;
}

bool BrowseWindow::FirstPos(KeyPosition* pos, bool* found) {
  return Took(log_.FirstKey(range_.key, range_.low, range_.high, pos), found);
}
bool BrowseWindow::LastPos(KeyPosition* pos, bool* found) {
  return Took(log_.LastKey(range_.key, range_.low, range_.high, pos), found);
}
bool BrowseWindow::Next(KeyPosition* pos, bool* found) {
  return Took(log_.NextKey(range_.key, range_.high, pos), found);
}
bool BrowseWindow::Prev(KeyPosition* pos, bool* found) {
  return Took(log_.PrevKey(range_.key, range_.low, pos), found);
}

bool BrowseWindow::Read(const KeyPosition& pos, BrowseEntry* out) {
  out->pos = pos;
  return log_.ReadContact(pos.recno, &out->contact);
}

bool BrowseWindow::Forward(KeyPosition pos, int n, std::vector<BrowseEntry>* out) {
  out->clear();
  for (bool found = true; found && static_cast<int>(out->size()) < n;) {
    BrowseEntry e;
    if (!Read(pos, &e)) return false;
    out->push_back(std::move(e));
    // No step is taken once n entries are held. Running out of keys here is no error: the loop
    // ends with a shorter page.
    if (static_cast<int>(out->size()) < n && !Next(&pos, &found)) return false;
  }
  return true;
}

bool BrowseWindow::Backward(KeyPosition pos, int n, std::vector<BrowseEntry>* out) {
  out->clear();
  for (bool found = true; found && static_cast<int>(out->size()) < n;) {
    BrowseEntry e;
    if (!Read(pos, &e)) return false;
    out->push_back(std::move(e));
    if (static_cast<int>(out->size()) < n && !Prev(&pos, &found)) return false;
  }
  // The walk collected the entries from last to first; the window holds them in key order.
  std::reverse(out->begin(), out->end());
  return true;
}

bool BrowseWindow::FillBack() {
  if (entries_.empty() || static_cast<int>(entries_.size()) >= rows_) return true;
  KeyPosition pos = entries_.front().pos;
  bool found = false;
  if (!Prev(&pos, &found)) return false;
  if (!found) return true;
  std::vector<BrowseEntry> before;
  if (!Backward(pos, rows_ - static_cast<int>(entries_.size()), &before)) return false;
  // The new rows go in above, so the index moves by their number to stay on the same contact: with
  // 10 rows, 7 entries and highlight 5, three added rows make it 8.
  highlight_ += static_cast<int>(before.size());
  entries_.insert(entries_.begin(), before.begin(), before.end());
  return true;
}

bool BrowseWindow::Fill(std::vector<BrowseEntry> entries, int highlight) {
  entries_ = std::move(entries);
  highlight_ = highlight;
  Clamp();
  return true;
}

void BrowseWindow::Clamp() {
  int n = static_cast<int>(entries_.size());
  highlight_ = n == 0 ? 0 : std::clamp(highlight_, 0, n - 1);
}

bool BrowseWindow::First() {
  KeyPosition pos;
  bool found = false;
  entries_.clear();
  highlight_ = 0;
  if (!FirstPos(&pos, &found)) return false;
  if (!found) return true;
  std::vector<BrowseEntry> page;
  return Forward(pos, rows_, &page) && Fill(std::move(page), 0);
}

bool BrowseWindow::Last() {
  KeyPosition pos;
  bool found = false;
  entries_.clear();
  highlight_ = 0;
  if (!LastPos(&pos, &found)) return false;
  if (!found) return true;
  std::vector<BrowseEntry> page;
  // On a short page rows_ - 1 lies past the end, and the clamp in Fill brings it to the last
  // entry.
  return Backward(pos, rows_, &page) && Fill(std::move(page), rows_ - 1);
}

bool BrowseWindow::FromHighlight() {
  if (entries_.empty()) return First();
  std::vector<BrowseEntry> page;
  return Forward(Highlighted().pos, rows_, &page) && Fill(std::move(page), 0);
}

bool BrowseWindow::Refresh() {
  if (entries_.empty()) return First();
  // The first key at or after the old top: one step back from it, then one on.
  KeyPosition pos = entries_.front().pos;
  bool found = false;
  if (!Prev(&pos, &found)) return false;
  // With no key before the old top, the first key of the range is the new top.
  if (found ? !Next(&pos, &found) : !FirstPos(&pos, &found)) return false;
  int highlight = highlight_;
  // Nothing is left from the old top on, so the end of the range is shown.
  if (!found) return Last();
  std::vector<BrowseEntry> page;
  if (!Forward(pos, rows_, &page) || !Fill(std::move(page), highlight)) return false;
  if (!FillBack()) return false;
  Clamp();
  return true;
}

bool BrowseWindow::LineDown() {
  if (entries_.empty()) return true;
  if (highlight_ + 1 < static_cast<int>(entries_.size())) {
    ++highlight_;
    return true;
  }
  KeyPosition pos = entries_.back().pos;
  bool found = false;
  if (!Next(&pos, &found)) return false;
  if (!found) return true;
  // With 10 rows, half is 5: the last 5 entries stay and up to 5 new ones follow, the first of
  // them at index 5. If only 2 follow, the page has 7 and FillBack adds up to 3 above, moving the
  // highlight to 8.
  int half = std::max(rows_ / 2, 1);
  std::vector<BrowseEntry> more;
  if (!Forward(pos, half, &more)) return false;
  size_t keep = static_cast<size_t>(std::max(rows_ - half, 0));
  std::vector<BrowseEntry> page(entries_.end() - static_cast<long>(std::min(keep, entries_.size())),
                                entries_.end());
  int highlight = static_cast<int>(page.size());  // the contact after the old bottom row
  page.insert(page.end(), more.begin(), more.end());
  Fill(std::move(page), highlight);
  if (!FillBack()) return false;
  Clamp();
  return true;
}

bool BrowseWindow::LineUp() {
  if (entries_.empty()) return true;
  if (highlight_ > 0) {
    --highlight_;
    return true;
  }
  KeyPosition pos = entries_.front().pos;
  bool found = false;
  if (!Prev(&pos, &found)) return false;
  if (!found) return true;
  int half = std::max(rows_ / 2, 1);
  std::vector<BrowseEntry> page;
  if (!Backward(pos, half, &page)) return false;
  int highlight = static_cast<int>(page.size()) - 1;  // the contact before the old top row
  // Counting from page.size() and not from half keeps the window full near the start of the range:
  // with 10 rows and 2 contacts before the top, 8 old rows stay and the highlight is 1.
  size_t keep = std::min(static_cast<size_t>(rows_) - page.size(), entries_.size());
  page.insert(page.end(), entries_.begin(), entries_.begin() + static_cast<long>(keep));
  return Fill(std::move(page), highlight);
}

bool BrowseWindow::PageDown() {
  if (entries_.empty()) return true;
  KeyPosition pos = entries_.back().pos;
  bool found = false;
  if (!Next(&pos, &found)) return false;
  if (!found) {
    highlight_ = static_cast<int>(entries_.size()) - 1;
    return true;
  }
  int highlight = highlight_;
  std::vector<BrowseEntry> page;
  if (!Forward(pos, rows_, &page) || !Fill(std::move(page), 0)) return false;
  // A short last window is topped up from before it, so it still shows a full window.
  if (!FillBack()) return false;
  // FillBack moves highlight_ along with its contact; paging keeps the screen row instead, so the
  // saved index is put back.
  highlight_ = highlight;
  Clamp();
  return true;
}

bool BrowseWindow::PageUp() {
  if (entries_.empty()) return true;
  KeyPosition pos = entries_.front().pos;
  bool found = false;
  if (!Prev(&pos, &found)) return false;
  if (!found) {
    highlight_ = 0;
    return true;
  }
  int highlight = highlight_;
  std::vector<BrowseEntry> page;
  if (!Backward(pos, rows_, &page)) return false;
  // Fewer than rows_ contacts lie before the window, so it starts again at the first key. First
  // resets highlight_, which is why the index was saved above.
  if (static_cast<int>(page.size()) < rows_) {
    if (!First()) return false;
  } else {
    Fill(std::move(page), 0);
  }
  highlight_ = highlight;
  Clamp();
  return true;
}

}  // namespace mx
