// The browsing window over one key of the log: up to `rows` consecutive contacts of a key range,
// in key order, with one of them highlighted. It moves by line, by window and to either end
// through the file manager's ordered browsing (first, last, next, previous key within the range)
// and reads only the contacts it shows, so a window over a million contacts costs what a
// window over ten does. The window never leaves the range.
//
// Every move returns false on a file-manager error; an empty range is no error, it leaves the
// window empty.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "isam/key_index.h"
#include "logdb/contact_record.h"

namespace mx {

class LogStore;

struct BrowseRange {
  int key = 3;
  std::string low, high;  // key texts, both inclusive
};

struct BrowseEntry {
  drivers::KeyPosition pos;
  ContactRecord contact;
};

class BrowseWindow {
 public:
  BrowseWindow(LogStore& log, int rows);

  void SetRange(BrowseRange range) { range_ = std::move(range); }
  const BrowseRange& Range() const { return range_; }

  bool First();  // the first contacts of the range, highlight on the top row
  bool Last();   // the last ones, highlight on the bottom row
  // Rebuilds with the highlighted contact on the top row.
  bool FromHighlight();
  // Reads the window again from its top position (or the next one, when that contact is gone
  // or moved), keeping the highlighted row where it can: after an edit.
  bool Refresh();
  bool LineDown();  // at the bottom row the window scrolls on by half its height
  bool LineUp();    // at the top row it scrolls back by half its height
  bool PageDown();
  bool PageUp();

  const std::vector<BrowseEntry>& Entries() const { return entries_; }
  bool Empty() const { return entries_.empty(); }
  int Rows() const { return rows_; }
  int Highlight() const { return highlight_; }  // index into Entries(); 0 when empty
  const BrowseEntry& Highlighted() const { return entries_[static_cast<size_t>(highlight_)]; }

 private:
  // Each returns false on an error; *found tells whether a key was there.
  bool FirstPos(drivers::KeyPosition* pos, bool* found);
  bool LastPos(drivers::KeyPosition* pos, bool* found);
  bool Next(drivers::KeyPosition* pos, bool* found);
  bool Prev(drivers::KeyPosition* pos, bool* found);
  bool Took(bool ok, bool* found);
  bool Read(const drivers::KeyPosition& pos, BrowseEntry* out);
  // Up to n entries from pos (included) on, or back from it (included), in key order.
  bool Forward(drivers::KeyPosition pos, int n, std::vector<BrowseEntry>* out);
  bool Backward(drivers::KeyPosition pos, int n, std::vector<BrowseEntry>* out);
  // Fills a short window up to rows_ with the entries before its top.
  bool FillBack();
  bool Fill(std::vector<BrowseEntry> entries, int highlight);
  void Clamp();

  LogStore& log_;
  int rows_;
  BrowseRange range_;
  std::vector<BrowseEntry> entries_;
  int highlight_ = 0;
};

}  // namespace mx
