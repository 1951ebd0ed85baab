// The last 50 listed DX spots. Count is the slot of the newest entry (0 = none yet); after slot
// 50 it restarts at 1 and the wrapped flag is set, so the 51st spot replaces the oldest. The
// last spot key (call + frequency word) catches a repeat even after its entry was dropped.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace mx {

class SpotList {
 public:
  static constexpr int kEntries = 50;

  SpotList() { Reset(); }
  void Reset();

  // True when call + frequency word equals the last spot key or the first two words of any
  // entry held.
  bool IsDuplicate(std::string_view call, std::string_view freq_word) const;
  void SetLastKey(std::string_view call, std::string_view freq_word);
  // Advances the count (wrapping after 50) and stores the entry text in that slot.
  void Add(std::string_view entry_text);

  int Count() const { return count_; }
  bool Wrapped() const { return wrapped_; }
  int Size() const { return wrapped_ ? kEntries : count_; }
  const std::string& Entry(int slot) const { return entries_[static_cast<size_t>(slot - 1)]; }
  // The entries held, oldest first (as the DX Spots list shows them).
  std::vector<std::string> OldestFirst() const;

 private:
  std::array<std::string, kEntries> entries_;
  int count_ = 0;
  bool wrapped_ = false;
  std::string last_call_, last_freq_;
};

}  // namespace mx
