// The ID timer on the real tick thread, drawing while the program's thread writes the screen.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "clock/handler_slots.h"
#include "clock/id_timer.h"
#include "platform/clock.h"
#include "platform/fake_console.h"
#include "platform/file_system.h"
#include "platform/speaker.h"
#include "platform/tick_source.h"
#include "station/station.h"

namespace mx {
namespace {

// The fake clock is not advanced here, so the count can fall only through the real tick source.
TEST(IdTimerThreadedTest, CountsOnTheTickThreadAndStopsWhenRemoved) {
  platform::FakeClock clock;
  platform::FakeConsole console(clock);
  platform::RealTickSource ticks;
  platform::FakeSpeaker speaker(clock);
  platform::PosixFileSystem fs;
  Station st(platform::PlatformSeams{console, clock, ticks, speaker, fs});
  InstallIdTimer(st);
  ToggleIdTimer(st);
  // The limit uses the system's steady clock, because the fake one stands still; if no ticks come,
  // the test fails instead of looping forever.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  int writes = 0;
  while (st.id_timer->State().tick_count > 10917 && std::chrono::steady_clock::now() < deadline) {
    console.Screen().WriteText(16, 4, "W1AW", 0x1F);  // the program draws meanwhile
    ++writes;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_LE(st.id_timer->State().tick_count, 10917);
  RemoveIdTimer(st);
  // Read after the removal has returned, so a tick still counted later would show as a difference.
  // At about 18 ticks a second, 80 ms is longer than one tick.
  auto stopped = st.id_timer->State().tick_count;
  std::this_thread::sleep_for(std::chrono::milliseconds(80));
  EXPECT_EQ(st.id_timer->State().tick_count, stopped);
  EXPECT_GT(writes, 0);
}

}  // namespace
}  // namespace mx
