// The packet scroll-back: a ring of the last 22 completed lines, each kept padded with blanks
// to 78 characters. The index names the slot the next line goes to (1..22); the wrapped flag
// is set once the index has passed slot 22, so older slots then hold real lines.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace mx::platform {
class ScreenBuffer;
}

namespace mx {

class ScrollBack {
 public:
  static constexpr int kSlots = 22;

  ScrollBack() { Reset(); }
  void Reset();
  // Stores a line (cut or padded to 78 characters) in the slot of the index and advances it.
  void Add(std::string_view line);

  int Index() const { return index_; }
  bool Wrapped() const { return wrapped_; }
  // How many lines are held (0..22).
  int Count() const { return wrapped_ ? kSlots : index_ - 1; }
  // The n-th newest line held (0 = newest), padded to 78; n must be below Count().
  const std::string& Newest(int n) const;
  const std::string& Slot(int slot) const { return slots_[static_cast<size_t>(slot - 1)]; }

  // Writes the held lines from column 2 into rows bottom up to top, newest at the bottom; rows
  // above the oldest line are left as they are. Only characters change, never attributes.
  void Draw(platform::ScreenBuffer& screen, int bottom_row, int top_row) const;

 private:
  std::array<std::string, kSlots> slots_;
  int index_ = 1;
  bool wrapped_ = false;
};

}  // namespace mx
