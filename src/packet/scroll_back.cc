/*
 * Keeps received lines in a fixed ring and paints them upward from a bottom row. Add overwrites
 * the slot at the index, then steps it; Newest counts back from that index, and Draw stops at
 * Count so unfilled slots are not painted.
 */
#include "packet/scroll_back.h"

#include "packet/packet_line.h"
#include "platform/screen_buffer.h"

namespace mx {

void ScrollBack::Reset() {
  for (auto& s : slots_) s.assign(kPacketLineWidth, ' ');
  index_ = 1;
  wrapped_ = false;
}

void ScrollBack::Add(std::string_view line) {
  std::string& slot = slots_[static_cast<size_t>(index_ - 1)];
  slot.assign(line.substr(0, kPacketLineWidth));
  slot.resize(kPacketLineWidth, ' ');
  if (++index_ > kSlots) {
    index_ = 1;
    wrapped_ = true;
  }
}

const std::string& ScrollBack::Newest(int n) const {
  // With the index back at 1, n = 0 gives slot 0, which the loop turns into 22.
  int slot = index_ - 1 - n;
  while (slot < 1) slot += kSlots;
  return Slot(slot);
}

void ScrollBack::Draw(platform::ScreenBuffer& screen, int bottom_row, int top_row) const {
  int n = 0;
  for (int row = bottom_row; row >= top_row && n < Count(); --row, ++n) {
    const std::string& line = Newest(n);
    for (int i = 0; i < kPacketLineWidth; ++i) {
      screen.PutChar(2 + i, row, static_cast<uint8_t>(line[static_cast<size_t>(i)]));
    }
  }
}

}  // namespace mx
