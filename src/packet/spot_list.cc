/*
 * Holds listed spots in a ring of padded texts and recognises repeats by reading the first two
 * words back out of those texts. The last key is kept apart from the ring, so SetLastKey and Add
 * can be called independently.
 */
#include "packet/spot_list.h"

#include "packet/spot_text.h"

namespace mx {

void SpotList::Reset() {
  for (auto& e : entries_) e.assign(kSpotEntryWidth, ' ');
  count_ = 0;
  wrapped_ = false;
  last_call_.clear();
  last_freq_.clear();
}

bool SpotList::IsDuplicate(std::string_view call, std::string_view freq_word) const {
  // Compared as the pair of words, so "K1AB" + "C14025.0" cannot pass for "K1ABC" + "14025.0".
  if (call == last_call_ && freq_word == last_freq_) return true;
  for (int slot = 1; slot <= Size(); ++slot) {
    const std::string& e = Entry(slot);
    if (SpotWord(e, 1) == call && SpotWord(e, 2) == freq_word) return true;
  }
  return false;
}

void SpotList::SetLastKey(std::string_view call, std::string_view freq_word) {
  last_call_.assign(call);
  last_freq_.assign(freq_word);
}

void SpotList::Add(std::string_view entry_text) {
  if (++count_ > kEntries) {
    count_ = 1;
    wrapped_ = true;
  }
  std::string& e = entries_[static_cast<size_t>(count_ - 1)];
  e.assign(entry_text.substr(0, kSpotEntryWidth));
  e.resize(kSpotEntryWidth, ' ');
}

std::vector<std::string> SpotList::OldestFirst() const {
  std::vector<std::string> out;
  if (!wrapped_) {
    for (int slot = 1; slot <= count_; ++slot) out.push_back(Entry(slot));
    return out;
  }
  // Once wrapped, the slot after the newest is the oldest. With count 3 the order is 4 to 50, then
  // 1 to 3, as slot 51 folds back to 1.
  for (int i = 1; i <= kEntries; ++i) {
    int slot = count_ + i;
    out.push_back(Entry(slot <= kEntries ? slot : slot - kEntries));
  }
  return out;
}

}  // namespace mx
