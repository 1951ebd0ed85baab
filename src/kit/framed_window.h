// A framed window of the window kit: a box with a single or double line frame and an
// optional title in its top edge. Opening saves the cells beneath (when asked) and clearing
// fills the inside with the window attribute; Close puts the saved cells back. The object
// owns its saved region; closing twice does nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/screen_buffer.h"

namespace mx::display {

struct Screen;

enum class FrameStyle { kNone, kSingle, kDouble };

struct FrameSpec {
  int left = 1, top = 1, right = 80, bottom = 25;  // frame included, 1-based, inclusive
  FrameStyle frame = FrameStyle::kDouble;
  bool clear = true;  // fill the inside with the window attribute
  bool save = true;   // keep the cells beneath for Close
  uint8_t window_attr = 0x70, frame_attr = 0x70, title_attr = 0x70;
  std::string title;  // drawn centred in the top edge
};

class FramedWindow {
 public:
  FramedWindow() = default;
  FramedWindow(FramedWindow&&) noexcept;
  FramedWindow& operator=(FramedWindow&&) noexcept;
  FramedWindow(const FramedWindow&) = delete;
  FramedWindow& operator=(const FramedWindow&) = delete;
  ~FramedWindow();  // closes when still open

  // Empty when the box does not fit on the screen (left > right, or outside 80 x 25).
  static std::optional<FramedWindow> Open(platform::ScreenBuffer& screen, const FrameSpec& spec);
  void Close();
  bool IsOpen() const { return screen_ != nullptr; }
  const FrameSpec& spec() const { return spec_; }

  // Writes text at a position inside the frame (1-based from the first inside cell), cut at
  // the inside's right edge.
  void WriteAt(int col, int row, std::string_view text, uint8_t attr);
  // Screen position of an inside position.
  int ScreenCol(int col) const { return spec_.left + col; }
  int ScreenRow(int row) const { return spec_.top + row; }

 private:
  platform::ScreenBuffer* screen_ = nullptr;
  FrameSpec spec_;
  std::optional<platform::CellRect> saved_;
};

// A framed window for the pop-ups of a screen; empty (with "Create FAILED" written on the
// console line) when it cannot be made.
std::optional<FramedWindow> OpenFramedWindow(Screen& screen, const FrameSpec& spec);
void CloseFramedWindow(std::optional<FramedWindow>& window);

}  // namespace mx::display
