// The window stack on a fake console: markers, saving and restoring, the monochrome map, the
// beep and key rules, positions, step delays and the drawing orders of the effects.
#include "windows/window_stack.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/fake_console.h"
#include "platform/file_system.h"
#include "platform/speaker.h"
#include "platform/tick_source.h"
#include "platform/tone_schedule.h"
#include "station/station.h"
#include "windows/window_catalogue.h"
#include "windows/window_effects.h"

namespace mx::display {
namespace {

using platform::Cell;
using platform::CellGrid;
using platform::CursorShape;

class StackTest : public ::testing::Test {
 protected:
  StackTest() {
    config.ExplodingWindows = "Y";
    config.ErrorBeep = "Y";
  }
  WindowStack& Stack() {
    if (!stack_) stack_ = std::make_unique<WindowStack>(console, clock, *station.tones, station);
    return *stack_;
  }
  platform::ScreenBuffer& Screen() { return console.Screen(); }
  // A screen where every cell differs from its neighbours.
  void FillScreen() {
    for (int row = 1; row <= platform::kScreenRows; ++row) {
      for (int col = 1; col <= platform::kScreenCols; ++col) {
        Screen().Put(col, row,
                     Cell{static_cast<uint8_t>('!' + (col * 3 + row) % 90),
                          static_cast<uint8_t>((col + 16 * row) & 0x7F)});
      }
    }
  }
  Box BoxOf(int n) { return LookupWindow(n)->box; }

  platform::FakeClock clock;
  platform::FakeConsole console{clock};
  platform::FakeSpeaker speaker{clock};
  platform::FakeTickSource ticks{clock};
  platform::PosixFileSystem fs;
  // The station answers the window settings from its configuration, as in the program.
  Station station{platform::PlatformSeams{console, clock, ticks, speaker, fs}};
  ConfigRecord& config = station.config;

 private:
  std::unique_ptr<WindowStack> stack_;
};

TEST_F(StackTest, MarkerCellsOverKnownContent) {
  Screen().Fill(1, 1, 80, 25, Cell{'X', 0x1F});
  Stack().ShowWindow(3, 0, false);
  const Box b = BoxOf(3);  // (29,6)-(51,17): bands at columns 50-51 and row 17
  EXPECT_EQ(Screen().Get(50, 6), (Cell{'X', 0x1F}));  // transparent
  EXPECT_EQ(Screen().Get(51, 6), (Cell{'X', 0x1F}));
  EXPECT_EQ(Screen().Get(50, 7), (Cell{'X', 0x08}));  // shadow keeps the character
  EXPECT_EQ(Screen().Get(29, 17), (Cell{'X', 0x1F}));
  EXPECT_EQ(Screen().Get(30, 17), (Cell{'X', 0x1F}));
  EXPECT_EQ(Screen().Get(31, 17), (Cell{'X', 0x08}));
  EXPECT_EQ(Screen().Get(51, 17), (Cell{'X', 0x08}));
  EXPECT_EQ(Screen().Get(b.left, b.top), (Cell{0xD6, 0x4E}));
  EXPECT_EQ(Screen().Get(28, 6), (Cell{'X', 0x1F}));  // outside the box
}

class SaveKindTest : public StackTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SaveKindTest, ShowSixAndSevenThenRemoveTwiceRestoresTheScreen) {
  FillScreen();
  Screen().SetCursor(17, 4);
  Screen().SetCursorShape(CursorShape::kBlock);
  Stack().SetCompressSavedRegions(GetParam());
  const CellGrid before = Screen().Snapshot();
  Stack().ShowWindow(6, 1, false);
  const CellGrid with_six = Screen().Snapshot();
  Stack().ShowWindow(7, 4, false);
  EXPECT_EQ(Stack().Depth(), 2u);
  EXPECT_NE(Screen().Snapshot(), with_six);
  Stack().RemoveWindow(5);
  EXPECT_EQ(Screen().Snapshot(), with_six);
  Stack().RemoveWindow(0);
  EXPECT_EQ(Screen().Snapshot(), before);
  EXPECT_EQ(Stack().Depth(), 0u);
  EXPECT_EQ(Screen().Cursor(), (platform::CursorState{17, 4, CursorShape::kBlock}));
  Stack().RemoveWindow(0);  // empty stack: nothing happens
  EXPECT_EQ(Screen().Snapshot(), before);
}
INSTANTIATE_TEST_SUITE_P(CompressedAndPlain, SaveKindTest, ::testing::Bool());

TEST_F(StackTest, MonochromeDisplayMapsTheImageOnce) {
  platform::FakeConsole mono(clock, true);
  WindowStack stack(mono, clock, *station.tones, station);
  mono.Screen().Fill(1, 1, 80, 25, Cell{'X', 0x1F});
  stack.ShowWindow(3, 0, false);
  EXPECT_EQ(mono.Screen().Get(29, 6).attr, 0x07);   // frame 4E
  EXPECT_EQ(mono.Screen().Get(32, 7).attr, 0x8F);   // title CF
  EXPECT_EQ(mono.Screen().Get(33, 14).attr, 0x0F);  // prompt 4F
  EXPECT_EQ(mono.Screen().Get(50, 7), (Cell{'X', 0x08}));
  EXPECT_EQ(mono.Screen().Get(50, 6), (Cell{'X', 0x1F}));
  stack.RemoveWindow(0);
  stack.ShowWindow(3, 0, false);  // mapped again: unchanged
  EXPECT_EQ(mono.Screen().Get(32, 7).attr, 0x8F);
}

TEST_F(StackTest, WaitReadsAnUpperCaseKeyAndBeeps) {
  console.Type("y");
  EXPECT_EQ(Stack().ShowWindow(32, 0, true), 'Y');
  EXPECT_EQ(Stack().Depth(), 1u);
  console.Sleep({}, 200);  // the beep goes on sounding through the next wait
  auto events = speaker.Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].hz, 440);
  EXPECT_EQ(events[1].hz, 0);
  EXPECT_EQ(events[1].at_ms - events[0].at_ms, 100);
  // Not waiting returns the key read before.
  EXPECT_EQ(Stack().ShowWindow(18, 0, false), 'Y');
}

TEST_F(StackTest, BeepRule) {
  struct Case {
    int window;
    const char* error_beep;
    bool beeps;
  };
  const Case cases[] = {{3, "Y", true},  {1, "Y", false}, {17, "Y", false}, {29, "Y", false},
                        {3, "N", false}, {3, "y", false}, {3, "", false},   {3, "YY", false}};
  for (const Case& c : cases) {
    config.ErrorBeep = c.error_beep;
    speaker.ClearEvents();
    console.Type("x");
    Stack().ShowWindow(c.window, 0, true, true);
    EXPECT_EQ(!speaker.Events().empty(), c.beeps) << c.window << " " << c.error_beep;
  }
}

TEST_F(StackTest, RemoveAfterAndNoSave) {
  FillScreen();
  const CellGrid before = Screen().Snapshot();
  console.Type("n");
  EXPECT_EQ(Stack().ShowWindow(32, 3, true, true), 'N');
  EXPECT_EQ(Stack().Depth(), 0u);
  EXPECT_EQ(Screen().Snapshot(), before);

  // No-save: drawn, nothing pushed, no key read.
  console.Type("q");
  Stack().ShowWindow(54, 0, true, false, true);
  EXPECT_EQ(Stack().Depth(), 0u);
  EXPECT_EQ(console.KeysLeft(), 1u);
  EXPECT_EQ(Screen().Get(53, 18).ch, '1');  // " 160 80 ..."
}

struct ScriptedWaiter : KeyWaiter {
  int calls = 0;
  platform::KeyWord WaitKey() override {
    ++calls;
    return platform::KeyForChar('c');
  }
};

TEST_F(StackTest, WaitsThroughTheInstalledKeyWaiter) {
  ScriptedWaiter waiter;
  Stack().SetKeyWaiter(&waiter);
  console.Type("z");
  EXPECT_EQ(Stack().ShowWindow(3, 0, true, true), 'C');
  EXPECT_EQ(waiter.calls, 1);
  EXPECT_EQ(console.KeysLeft(), 1u);
}

TEST_F(StackTest, CursorHiddenWhileDrawingAndShownAfter) {
  Screen().SetCursorShape(CursorShape::kBlock);
  std::vector<CursorShape> during;
  clock.AddObserver([&](int64_t, int64_t) { during.push_back(Screen().Cursor().shape); });
  Stack().ShowWindow(3, 2, false);
  ASSERT_FALSE(during.empty());
  for (CursorShape s : during) EXPECT_EQ(s, CursorShape::kHidden);
  EXPECT_EQ(Screen().Cursor().shape, CursorShape::kBlock);
}

TEST_F(StackTest, ShowWindowAtClampsAndKeepsThePosition) {
  struct Case {
    int left, top;
    Box expected;
  };
  // Window 18 is 24 x 4.
  const Case cases[] = {{70, 24, {57, 22, 80, 25}},
                        {0, -3, {1, 1, 24, 4}},
                        {10, 3, {10, 3, 33, 6}},
                        {57, 22, {57, 22, 80, 25}}};
  for (const Case& c : cases) {
    Screen().Clear();
    Stack().ShowWindowAt(18, c.left, c.top);
    Stack().RemoveWindow(0);
    Screen().Clear();
    Stack().ShowWindow(18, 0, false);  // later showings use the new position
    EXPECT_EQ(Screen().Get(c.expected.left, c.expected.top), (Cell{0xC9, 0x71}))
        << c.left << "," << c.top;
    EXPECT_EQ(Screen().Get(c.expected.right - 2, c.expected.bottom - 1), (Cell{0xBC, 0x71}));
    EXPECT_EQ(Stack().CurrentBox(18), c.expected);
    Stack().RemoveWindow(0);
  }
  EXPECT_EQ(Stack().Depth(), 0u);
}

TEST_F(StackTest, StepDelays) {
  EXPECT_EQ(Stack().StepDelayMs(), 0);
  // Effect 3 before any other window runs with the initial delay 0: no time passes.
  int64_t t0 = clock.MonotonicMs();
  Stack().ShowWindow(3, 3, false);
  EXPECT_EQ(clock.MonotonicMs(), t0);
  EXPECT_EQ(Stack().StepDelayMs(), 8);
  // Effect 3 now keeps 8 ms: one delay per pair of columns (23 columns: 12 steps).
  t0 = clock.MonotonicMs();
  Stack().ShowWindow(3, 3, false);
  EXPECT_EQ(clock.MonotonicMs() - t0, 12 * 8);
  // Effect 4: 45 ms per pass, seven passes.
  t0 = clock.MonotonicMs();
  Stack().ShowWindow(3, 4, false);
  EXPECT_EQ(clock.MonotonicMs() - t0, 7 * 45);
  // The removal runs at the delay left by the last showing.
  t0 = clock.MonotonicMs();
  Stack().RemoveWindow(2);
  EXPECT_EQ(clock.MonotonicMs() - t0, 23 * 8);
}

TEST_F(StackTest, NoExplodingWindowsMeansPlainDrawing) {
  for (const char* value : {"N", "y", ""}) {
    config.ExplodingWindows = value;
    FillScreen();
    int presents = console.presents();
    int64_t t0 = clock.MonotonicMs();
    Stack().ShowWindow(3, 4, false);
    Stack().RemoveWindow(5);
    EXPECT_EQ(clock.MonotonicMs(), t0) << value;
    EXPECT_EQ(console.presents(), presents + 2) << value;  // once after each, no steps
  }
}

TEST_F(StackTest, UnusedOrUnknownNumbersDrawNothing) {
  FillScreen();
  const CellGrid before = Screen().Snapshot();
  for (int n : {0, 21, 94, -1}) {
    Stack().ShowWindow(n, 0, false);
    Stack().ShowWindowAt(n, 5, 5);
  }
  EXPECT_EQ(Stack().Depth(), 0u);
  EXPECT_EQ(Screen().Snapshot(), before);
}

// Every effect: a snapshot at each step delay equals the screen after drawing the steps so far
// in the order EffectSteps gives (checked against hand-made orders in window_effects_test),
// and the final screen equals the plain drawing's.
class EffectTest : public StackTest, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(EffectTest, DrawsInOrderAndEndsLikeThePlainDrawing) {
  const auto [window, effect] = GetParam();
  FillScreen();
  const CellGrid background = Screen().Snapshot();
  Stack().ShowWindow(window, 0, false);
  const CellGrid plain = Screen().Snapshot();
  Stack().RemoveWindow(0);

  std::vector<CellGrid> snapshots;
  clock.AddObserver([&](int64_t, int64_t) { snapshots.push_back(Screen().Snapshot()); });
  Stack().ShowWindow(window, effect, false);
  EXPECT_EQ(Screen().Snapshot(), plain);

  // Replay the expected order on a copy of the background.
  WindowImage image;
  ASSERT_TRUE(DecodeImage(StoredImage(window), &image).ok());
  std::vector<EffectStep> steps = EffectSteps(effect, image.box);
  platform::ScreenBuffer replay;
  replay.Load(background);
  if (effect == 6) {
    EXPECT_TRUE(snapshots.empty());  // a 0 ms delay costs nothing
  } else {
    ASSERT_EQ(snapshots.size(), steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
      DrawImageCells(image, steps[i], replay);
      ASSERT_EQ(snapshots[i], replay.Snapshot()) << "after step " << i;
    }
  }

  // Removing with the same effect restores the background step by step.
  snapshots.clear();
  const CellGrid shown = Screen().Snapshot();
  Stack().RemoveWindow(effect);
  EXPECT_EQ(Screen().Snapshot(), background);
  WindowImage saved;
  saved.box = image.box;
  replay.Load(background);
  saved.cells =
      replay.Save(image.box.left, image.box.top, image.box.Width(), image.box.Height()).cells;
  replay.Load(shown);
  ASSERT_EQ(snapshots.size(), steps.size());  // the delay after a showing is 8 ms
  for (size_t i = 0; i < steps.size(); ++i) {
    RestoreCells(saved, steps[i], replay);
    ASSERT_EQ(snapshots[i], replay.Snapshot()) << "restoring, after step " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, EffectTest,
                         ::testing::Combine(::testing::Values(3, 50, 61, 20),
                                            ::testing::Range(1, 8)));

}  // namespace
}  // namespace mx::display
