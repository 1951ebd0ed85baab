/*
 * Checks which idle duties run while a key wait has no key, and when, on a fake clock and a
 * scripted console. KeyWaits goes by the station's config and entry fields and calls the
 * IdleDuties it was given; RecordingDuties counts those calls and stamps the clock redraws. Script
 * the keys before waiting, since a wait returns only once a key arrives.
 */
#include "app/idle.h"

#include <gtest/gtest.h>

#include "test_station.h"

namespace mx::app {
namespace {

struct RecordingDuties : IdleDuties {
  void PacketIdle() override { ++packet; }
  void RadioAutoInfo() override { ++radio; }
  void PeriodicRadioPoll() override { ++polls; }
  void UpdateClock() override { clock_at.push_back(now()); }
  void Unblank() override { ++unblanks; }
  // Set this before a wait that may redraw the clock: calling an empty std::function throws.
  std::function<int64_t()> now;
  int packet = 0, radio = 0, polls = 0, unblanks = 0;
  std::vector<int64_t> clock_at;
};

class IdleTest : public ::testing::Test {
 protected:
  IdleTest() : waits(*t.station, duties) {
    duties.now = [this] { return t.clock.MonotonicMs(); };
    t.station->entry.idle_threshold = 800;
    // Starting the counter past the threshold of 800 makes the first idle pass redraw the clock at
    // once instead of after 800 ms.
    t.station->entry.idle_counter = 9999;
  }
  testing::TestStation t;
  RecordingDuties duties;
  KeyWaits waits;
};

TEST_F(IdleTest, TheClockIsRedrawnAtOnceThenAboutEveryEightHundredMilliseconds) {
  t.console.Pause(4000).Type("x");
  EXPECT_EQ(waits.IdleRead().WaitKey(), platform::KeyForChar('x'));
  // Redraws at about 0, 800, 1600, 2400 and 3200 ms fit in the 4000 ms pause, hence at least five.
  ASSERT_GE(duties.clock_at.size(), 5u);
  EXPECT_LE(duties.clock_at[0], 1);  // the counter started past its threshold
  for (size_t i = 1; i < duties.clock_at.size(); ++i)
    EXPECT_EQ(duties.clock_at[i] - duties.clock_at[i - 1], 800) << i;
}

TEST_F(IdleTest, AnIdleWaitWakesOnlyForItsDuties) {
  // Four seconds of waiting cost a handful of wake-ups, not thousands of passes.
  t.console.Pause(4000).Type("x");
  int before = t.console.presents();
  waits.IdleRead().WaitKey();
  EXPECT_LE(t.console.presents() - before, 10);
}

TEST_F(IdleTest, WhatEachWaitDoes) {
  struct Case {
    bool field_editor, tnc, radio_info, autopilot, suspend;
    int packet, radio;
    bool clock;
  };
  const Case cases[] = {
      {true, true, true, true, false, 1, 1, true},
      {true, false, true, false, false, 0, 0, false},  // Autopilot off: no radio, no clock
      {false, true, true, true, false, 1, 0, true},    // WaitKey: no radio work
      {false, true, false, true, true, 1, 0, false},   // clock suspended (help, browser)
  };
  for (const auto& c : cases) {
    RecordingDuties d;
    d.now = [this] { return t.clock.MonotonicMs(); };
    KeyWaits w(*t.station, d);
    t.station->config.TncEnabled = c.tnc;
    t.station->config.RadioAutoInfo = c.radio_info;
    t.station->config.RadioEnabled = 1;
    t.station->entry.autopilot = c.autopilot;
    t.station->entry.clock_suspend = c.suspend;
    // The cases share one station, and 50 ms is far below the threshold, so without this reset a
    // clock redraw would not be due.
    t.station->entry.idle_counter = 9999;
    t.console.Pause(50).Type("x");
    (c.field_editor ? w.IdleRead() : w.WaitKey()).WaitKey();
    EXPECT_EQ(d.packet > 0, c.packet > 0);
    EXPECT_EQ(d.radio > 0, c.radio > 0);
    EXPECT_EQ(!d.clock_at.empty(), c.clock);
  }
}

TEST_F(IdleTest, AKeyOnABlankedDisplayUnblanksItAndBecomesADownArrow) {
  t.station->entry.display_blanked = true;
  duties.now = [this] { return t.clock.MonotonicMs(); };
  struct Unblanking : RecordingDuties {
    testing::TestStation* t;
    // Clearing the flag ends the blanked state, and taking q here keeps it from the caller, who
    // gets kDown instead.
    void Unblank() override {
      ++unblanks;
      t->station->entry.display_blanked = false;
      (void)t->console.TakeKey();  // the waking key is swallowed
    }
  } d;
  d.t = &t;
  d.now = duties.now;
  KeyWaits w(*t.station, d);
  t.console.Type("q");
  EXPECT_EQ(w.IdleRead().WaitKey(), platform::key::kDown);
  EXPECT_EQ(d.unblanks, 1);
}

}  // namespace
}  // namespace mx::app
