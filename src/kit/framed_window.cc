/*
 * Draws framed boxes into a screen buffer and takes them away again. Open checks the box against
 * the screen, saves the cells, clears, then draws frame and title, and hands back a window that
 * points at the buffer. That pointer doubles as the open flag: once it is null, writing and
 * closing return without effect. The buffer is not owned and must outlive an open window.
 */
#include "kit/framed_window.h"

#include <algorithm>
#include <utility>

#include "kit/screen.h"
#include "platform/console.h"

namespace mx::display {
namespace {

struct FrameChars {
  uint8_t tl, tr, bl, br, h, v;
};
constexpr FrameChars kSingle{0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
constexpr FrameChars kDouble{0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};

void DrawFrame(platform::ScreenBuffer& s, const FrameSpec& f) {
  const FrameChars& c = f.frame == FrameStyle::kSingle ? kSingle : kDouble;
  uint8_t a = f.frame_attr;
  // The edges stop short of the corners, which are put last. With left 1 and right 2 this loop
  // does not run and the corners alone make the top and bottom.
  for (int x = f.left + 1; x < f.right; ++x) {
    s.Put(x, f.top, {c.h, a});
    s.Put(x, f.bottom, {c.h, a});
  }
  for (int y = f.top + 1; y < f.bottom; ++y) {
    s.Put(f.left, y, {c.v, a});
    s.Put(f.right, y, {c.v, a});
  }
  s.Put(f.left, f.top, {c.tl, a});
  s.Put(f.right, f.top, {c.tr, a});
  s.Put(f.left, f.bottom, {c.bl, a});
  s.Put(f.right, f.bottom, {c.br, a});
}

}  // namespace

// Nulling the source's pointer is what disarms it. A moved-from optional still counts as filled,
// so the source's Close would otherwise restore from a region it has given away.
FramedWindow::FramedWindow(FramedWindow&& o) noexcept
    : screen_(std::exchange(o.screen_, nullptr)),
      spec_(std::move(o.spec_)),
      saved_(std::move(o.saved_)) {}

FramedWindow& FramedWindow::operator=(FramedWindow&& o) noexcept {
  if (this != &o) {
    // The window held so far must put its cells back before its saved region is overwritten.
    Close();
    screen_ = std::exchange(o.screen_, nullptr);
    spec_ = std::move(o.spec_);
    saved_ = std::move(o.saved_);
  }
  return *this;
}

FramedWindow::~FramedWindow() {
  Close();
}

std::optional<FramedWindow> FramedWindow::Open(platform::ScreenBuffer& screen,
                                               const FrameSpec& spec) {
  if (spec.left < 1 || spec.top < 1 || spec.right > platform::kScreenCols ||
      spec.bottom > platform::kScreenRows || spec.left > spec.right || spec.top > spec.bottom)
    return std::nullopt;
  FramedWindow w;
  w.screen_ = &screen;
  w.spec_ = spec;
  int width = spec.right - spec.left + 1, height = spec.bottom - spec.top + 1;
  // Must come before the fill and the frame, or Close would bring back the window's own cells.
  if (spec.save) w.saved_ = screen.Save(spec.left, spec.top, width, height);
  // A box one cell wide or high has no room for two opposite edges; it goes unframed and is
  // cleared whole.
  bool framed = spec.frame != FrameStyle::kNone && width >= 2 && height >= 2;
  if (spec.clear) {
    int in = framed ? 1 : 0;
    screen.Fill(spec.left + in, spec.top + in, width - 2 * in, height - 2 * in,
                {' ', spec.window_attr});
  }
  if (framed) {
    DrawFrame(screen, spec);
    if (!spec.title.empty()) {
      // Two cells fewer than the width keep the corners intact. In a box 20 wide a title of 7
      // starts at left + 6.
      std::string t = spec.title.substr(0, static_cast<size_t>(std::max(0, width - 2)));
      int col = spec.left + (width - static_cast<int>(t.size())) / 2;
      screen.WriteText(col, spec.top, t, spec.title_attr);
    }
  }
  return w;
}

void FramedWindow::Close() {
  if (!screen_) return;
  if (saved_) screen_->Restore(*saved_);
  saved_.reset();
  screen_ = nullptr;
}

void FramedWindow::WriteAt(int col, int row, std::string_view text, uint8_t attr) {
  if (!screen_) return;
  int x = ScreenCol(col), y = ScreenRow(row);
  // With left 30 and right 62, column 1 is x 31 and leaves 31 cells, 31 to 61.
  int room = spec_.right - x;  // stop before the right frame
  if (spec_.frame == FrameStyle::kNone) room = spec_.right - x + 1;
  if (room <= 0 || y > spec_.bottom) return;
  screen_->WriteText(x, y, text.substr(0, static_cast<size_t>(room)), attr);
}

std::optional<FramedWindow> OpenFramedWindow(Screen& screen, const FrameSpec& spec) {
  auto w = FramedWindow::Open(screen.platform.console.Screen(), spec);
  if (!w) screen.platform.console.Screen().WriteText(1, 25, "Create FAILED", 0x07);
  return w;
}

void CloseFramedWindow(std::optional<FramedWindow>& window) {
  if (window) window->Close();
  window.reset();
}

}  // namespace mx::display
