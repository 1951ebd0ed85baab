// Images are decoded from the compiled table on first use and kept, because two changes made
// to them persist for the run: the monochrome map and a position set by ShowWindowAt.
// Saved regions are stored as image records of the same layout (the screen's bounds in the
// header), so saving and restoring go through the one codec.
#include "windows/window_stack.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/tone_schedule.h"
#include "windows/window_catalogue.h"
#include "windows/window_effects.h"
#include "windows/window_ids.h"
#include "windows/window_image.h"

namespace mx::display {

using platform::CursorShape;

namespace {
constexpr int kAfterWindowDelayMs = 8;

// Step delay set by each effect; nullopt keeps the current one (effect 3 and effect 0).
std::optional<int> EffectDelayMs(int effect) {
  switch (effect) {
    case 1:
      return 10;
    case 2:
      return 4;
    case 4:
      return 45;
    case 5:
      return 10;
    case 6:
      return 0;
    case 7:
      return 1;
    default:
      return std::nullopt;
  }
}

bool BeepsForWindow(int number) {
  return number != win::kHelp && number != win::kProcess && number != win::kTempconv;
}
}  // namespace

struct WindowStack::Impl {
  Impl(platform::Console& console, platform::Clock& clock, platform::ToneSchedule& tones,
       const WindowSettings& settings)
      : console(console), clock(clock), tones(tones), settings(settings) {}

  platform::Console& console;
  platform::Clock& clock;
  platform::ToneSchedule& tones;
  const WindowSettings& settings;

  std::array<std::optional<WindowImage>, kWindowCount + 1> images;
  std::vector<std::vector<uint8_t>> saved;  // encoded regions, top of the stack last
  std::vector<Box> boxes;                   // where each of them is
  bool compress_saved = true;
  int delay_ms = 0;
  uint8_t last_key = 0;
  CursorShape visible_shape = CursorShape::kUnderline;

  bool Exploding() const { return settings.ExplodingWindowsOn(); }
  platform::ScreenBuffer& Screen() { return console.Screen(); }

  WindowImage* Image(int number) {
    if (number < 1 || number > kWindowCount) return nullptr;
    auto& slot = images[number];
    if (!slot) {
      WindowImage image;
      std::span<const uint8_t> bytes = StoredImage(number);
      if (bytes.empty() || !DecodeImage(bytes, &image).ok()) return nullptr;
      slot = std::move(image);
    }
    return &*slot;
  }

  void HideCursor() {
    CursorShape shape = Screen().Cursor().shape;
    if (shape != CursorShape::kHidden) visible_shape = shape;
    Screen().SetCursorShape(CursorShape::kHidden);
  }
  void ShowCursor() { Screen().SetCursorShape(visible_shape); }

  void ApplyMonochrome(WindowImage& image) {
    for (auto& cell : image.cells) cell.attr = MonochromeAttr(cell.attr);
  }

  // Runs the steps of an effect, presenting and pausing after each one (not for effect 0).
  template <typename DrawFn>
  void RunEffect(int effect, const Box& box, DrawFn draw) {
    std::vector<EffectStep> steps = EffectSteps(effect, box);
    const bool animated = effect >= 1 && effect <= 7;
    for (const EffectStep& step : steps) {
      draw(step);
      if (!animated) continue;
      console.Present();
      if (delay_ms > 0) clock.SleepMs(delay_ms);
    }
  }

  void Draw(const WindowImage& image, int effect) {
    RunEffect(effect, image.box,
              [&](const EffectStep& step) { DrawImageCells(image, step, Screen()); });
  }

  void Save(const Box& box) {
    WindowImage region;
    region.name = "SCREEN";
    region.bounds = {1, 1, platform::kScreenCols, platform::kScreenRows};
    region.box = box;
    region.cells = Screen().Save(box.left, box.top, box.Width(), box.Height()).cells;
    saved.push_back(
        EncodeImage(region, compress_saved ? StorageKind::kCompressed : StorageKind::kPlain));
    boxes.push_back(box);
  }
};

WindowStack::WindowStack(platform::Console& console, platform::Clock& clock,
                         platform::ToneSchedule& tones, const WindowSettings& settings)
    : impl_(std::make_unique<Impl>(console, clock, tones, settings)) {}

WindowStack::~WindowStack() = default;

uint8_t WindowStack::ShowWindow(int number, int effect, bool wait, bool remove_after,
                                bool no_save) {
  Impl& m = *impl_;
  WindowImage* image = m.Image(number);
  if (!image) return m.last_key;  // a caller's error: nothing to show
  m.HideCursor();
  if (m.Exploding()) {
    if (auto d = EffectDelayMs(effect)) m.delay_ms = *d;
  } else {
    effect = 0;
    m.delay_ms = 0;
  }
  if (m.console.Monochrome()) m.ApplyMonochrome(*image);
  if (no_save) {
    m.Draw(*image, effect);
  } else {
    m.Save(image->box);
    m.Draw(*image, effect);
    if (wait) {
      m.ShowCursor();
      // The beep is scheduled: it sounds while the window waits for its key.
      if (m.settings.ErrorBeepOn() && BeepsForWindow(number))
        m.tones.Play(platform::kAttentionBeep);
      platform::KeyWord key = ReadKey();
      m.last_key = static_cast<uint8_t>(std::toupper(platform::CharOf(key)));
      m.delay_ms = kAfterWindowDelayMs;
      if (remove_after) RemoveWindow(3);
    }
  }
  m.ShowCursor();
  m.delay_ms = kAfterWindowDelayMs;
  m.console.Present();  // a progress window must be seen before the work it announces
  return m.last_key;
}

void WindowStack::RemoveWindow(int effect) {
  Impl& m = *impl_;
  if (m.saved.empty()) return;
  if (!m.Exploding()) effect = 0;
  WindowImage region;
  Status s = DecodeImage(m.saved.back(), &region);
  if (s.ok()) {
    m.RunEffect(effect, region.box,
                [&](const EffectStep& step) { RestoreCells(region, step, m.Screen()); });
  }
  m.saved.pop_back();
  m.boxes.pop_back();
  m.console.Present();
}

void WindowStack::ShowWindowAt(int number, int left, int top) {
  WindowImage* image = impl_->Image(number);
  if (!image) return;
  Box& box = image->box;
  const int w = box.Width(), h = box.Height();
  left = std::max(left, 1);
  top = std::max(top, 1);
  if (left + w - 1 > platform::kScreenCols) left = platform::kScreenCols - w + 1;
  if (top + h - 1 > platform::kScreenRows) top = platform::kScreenRows - h + 1;
  box = Box{left, top, left + w - 1, top + h - 1};
  ShowWindow(number, 2, false);
}

size_t WindowStack::Depth() const {
  return impl_->saved.size();
}

bool WindowStack::Covers(const Box& area) const {
  for (const Box& b : impl_->boxes)
    if (b.left <= area.right && area.left <= b.right && b.top <= area.bottom &&
        area.top <= b.bottom)
      return true;
  return false;
}

void WindowStack::SetCompressSavedRegions(bool on) {
  impl_->compress_saved = on;
}

int WindowStack::StepDelayMs() const {
  return impl_->delay_ms;
}

uint8_t WindowStack::LastKey() const {
  return impl_->last_key;
}

std::optional<Box> WindowStack::CurrentBox(int number) {
  WindowImage* image = impl_->Image(number);
  if (!image) return std::nullopt;
  return image->box;
}

platform::KeyWord WindowStack::ReadKey() {
  if (waiter_) return waiter_->WaitKey();
  platform::Console& console = impl_->console;
  for (;;) {
    if (auto key = console.TakeKey()) return *key;
    console.WaitInput({}, -1);
  }
}

}  // namespace mx::display
