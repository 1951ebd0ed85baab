#include "clock/id_timer.h"

#include <gtest/gtest.h>

#include "clock/handler_slots.h"
#include "test_station.h"

namespace mx {
namespace {

class IdTimerTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallIdTimer(st()); }
  Station& st() { return *t_.station; }
  std::string Countdown() { return t_.console.Screen().RowText(25).substr(74, 4); }
  std::string Status() { return t_.console.Screen().RowText(25).substr(71, 7); }
  // Lets time pass the way it does for a waiting program: in the console's waits, which also
  // run the tone schedule.
  void Wait(int64_t ms) {
    for (; ms > 0; ms -= 10) t_.console.Sleep({}, 10);
  }
  void AdvanceTicks(int64_t ticks) {
    ASSERT_TRUE(t_.ticks.Running()) << "no tick comes while the timer is off";
    int64_t target = t_.ticks.TicksDelivered() + ticks;
    while (t_.ticks.TicksDelivered() < target) Wait(10);
  }
  testing::TestStation t_;
};

TEST_F(IdTimerTest, FirstCountdownReadsNineFiftyEightAfterEighteenTicks) {
  ToggleIdTimer(st());
  EXPECT_EQ(Status().substr(0, 3), "ON ");
  EXPECT_EQ(t_.console.Screen().Get(72, 25).attr, 48);
  AdvanceTicks(17);
  EXPECT_EQ(Countdown(), "    ");        // nothing drawn during the first second
  t_.console.Screen().SetCursor(20, 4);  // the program's cursor, in the call field
  AdvanceTicks(1);
  EXPECT_EQ(Countdown(), "9:58");
  EXPECT_EQ(t_.console.Screen().Get(75, 25).attr, 48);
  EXPECT_EQ(t_.console.Screen().Cursor().col, 20);
  AdvanceTicks(18);
  EXPECT_EQ(Countdown(), "9:58");  // the second second lasts 19 ticks
  AdvanceTicks(1);
  EXPECT_EQ(Countdown(), "9:57");
  AdvanceTicks(18);
  EXPECT_EQ(Countdown(), "9:56");  // and the third 18 again
}

TEST_F(IdTimerTest, WrapsAfterTenMinutesWithTheAlarm) {
  ToggleIdTimer(st());
  // 599 seconds of alternating 18 and 19 ticks bring the countdown to 0:00.
  AdvanceTicks(18 + 299 * 19 + 299 * 18);
  EXPECT_EQ(Countdown(), " :00");  // minutes 0 are drawn as a blank
  EXPECT_TRUE(t_.speaker.Events().empty());
  AdvanceTicks(19);
  EXPECT_EQ(Countdown(), "9:59");
  // The alarm is scheduled: the tick goes on counting while it sounds, and it has its tones
  // and lengths whole.
  AdvanceTicks(18);
  EXPECT_EQ(Countdown(), "9:58");
  Wait(100);  // a second of alarm
  std::vector<int> tones;
  for (const auto& e : t_.speaker.Events()) tones.push_back(e.hz);
  EXPECT_EQ(tones, (std::vector<int>{800, 600, 800, 600, 800, 600, 800, 600, 800, 600, 0}));
  auto events = t_.speaker.Events();
  for (size_t i = 1; i < events.size(); ++i)
    EXPECT_EQ(events[i].at_ms - events[i - 1].at_ms, 100) << i;
}

TEST_F(IdTimerTest, OffClearsTheCountdownAndStopsCounting) {
  ToggleIdTimer(st());
  AdvanceTicks(40);
  EXPECT_EQ(Countdown(), "9:57");
  ToggleIdTimer(st());
  EXPECT_EQ(Status(), "OFF    ");
  EXPECT_EQ(t_.console.Screen().Get(72, 25).attr, 52);
  EXPECT_FALSE(t_.ticks.Running());
  int64_t delivered = t_.ticks.TicksDelivered();
  Wait(3000);
  EXPECT_EQ(t_.ticks.TicksDelivered(), delivered);
  EXPECT_EQ(Status(), "OFF    ");
  ToggleIdTimer(st());  // on again: the countdown restarts from 9:59
  AdvanceTicks(18);
  EXPECT_EQ(Countdown(), "9:58");
}

TEST_F(IdTimerTest, SuspendedDisplayIsNotDrawnButCountingGoesOn) {
  ToggleIdTimer(st());
  st().id_timer->SetDisplaySuspended(true);
  AdvanceTicks(18);
  EXPECT_EQ(Countdown(), "    ");
  EXPECT_EQ(st().id_timer->State().seconds, 58);
  st().id_timer->SetDisplaySuspended(false);
  AdvanceTicks(19);
  EXPECT_EQ(Countdown(), "9:57");
}

TEST_F(IdTimerTest, RemoveUnhooksAndInstallRestartsTheCountdown) {
  ToggleIdTimer(st());
  AdvanceTicks(40);
  RemoveIdTimer(st());
  EXPECT_FALSE(st().handler_slots->InUse(kIdTimerSlot));
  auto before = st().id_timer->State();
  t_.clock.Advance(2000);
  EXPECT_EQ(st().id_timer->State().tick_count, before.tick_count);
  InstallIdTimer(st());  // back from a shell: still on, from 9:59 again
  EXPECT_TRUE(st().id_timer->State().on);
  AdvanceTicks(18);
  EXPECT_EQ(Countdown(), "9:58");
}

TEST_F(IdTimerTest, TheTickSourceRunsOnlyWhileTheTimerIsOn) {
  EXPECT_TRUE(st().handler_slots->InUse(kIdTimerSlot));  // hooked at start, off
  EXPECT_FALSE(t_.ticks.Running());
  ToggleIdTimer(st());
  EXPECT_TRUE(t_.ticks.Running());
  RemoveIdTimer(st());  // a shell: unhooked, the timer stays on
  EXPECT_FALSE(t_.ticks.Running());
  InstallIdTimer(st());
  EXPECT_TRUE(t_.ticks.Running());
  ToggleIdTimer(st());
  EXPECT_FALSE(t_.ticks.Running());
  RemoveIdTimer(st());
  InstallIdTimer(st());  // back from a shell with the timer off: still no ticks
  EXPECT_FALSE(t_.ticks.Running());
}

TEST(HandlerSlotsTest, SlotRulesAndChaining) {
  platform::FakeClock clock;
  platform::FakeTickSource ticks(clock);
  ticks.SetNeeded(true);
  HandlerSlots slots(ticks);
  std::vector<int> order;
  EXPECT_FALSE(slots.InstallHandler(kTimerTickInterrupt, 0, [] {}));
  EXPECT_FALSE(slots.InstallHandler(kTimerTickInterrupt, 21, [] {}));
  EXPECT_TRUE(slots.InstallHandler(kTimerTickInterrupt, 3, [&] { order.push_back(3); }));
  EXPECT_FALSE(slots.InstallHandler(kTimerTickInterrupt, 3, [] {}));  // in use
  EXPECT_TRUE(slots.InstallHandler(kTimerTickInterrupt, 16, [&] { order.push_back(16); }));
  clock.Advance(55);  // one tick: the newest handler, then the one it replaced
  EXPECT_EQ(order, (std::vector<int>{16, 3}));
  order.clear();
  slots.RestoreHandler(16);
  clock.Advance(55);
  EXPECT_EQ(order, (std::vector<int>{3}));
  order.clear();
  slots.RestoreAll();
  EXPECT_FALSE(slots.InUse(3));
  clock.Advance(55);
  EXPECT_TRUE(order.empty());
  slots.RestoreHandler(3);  // not in use: nothing
}

}  // namespace
}  // namespace mx
