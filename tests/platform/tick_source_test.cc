// The real tick source: a thread and ticks only while a handler is set and the ticks are
// needed; switching the need off stops them.
#include "platform/tick_source.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace mx::platform {
namespace {

using std::chrono::milliseconds;

bool EventuallyAtLeast(const std::atomic<int>& n, int want) {
  for (int i = 0; i < 2000 && n.load() < want; ++i) std::this_thread::sleep_for(milliseconds(1));
  return n.load() >= want;
}

TEST(RealTickSourceTest, TicksFlowOnlyWhileNeeded) {
  RealTickSource ticks;
  std::atomic<int> n{0};
  ticks.Start([&] { ++n; });
  std::this_thread::sleep_for(milliseconds(200));  // almost four periods
  EXPECT_EQ(n.load(), 0);
  EXPECT_FALSE(ticks.Running());

  ticks.SetNeeded(true);
  EXPECT_TRUE(ticks.Running());
  EXPECT_TRUE(EventuallyAtLeast(n, 3));

  ticks.SetNeeded(false);
  EXPECT_FALSE(ticks.Running());
  int after = n.load();
  std::this_thread::sleep_for(milliseconds(200));
  EXPECT_EQ(n.load(), after) << "no tick once the need is off";

  ticks.SetNeeded(true);  // the handler was kept
  EXPECT_TRUE(EventuallyAtLeast(n, after + 2));
  ticks.Stop();
  EXPECT_FALSE(ticks.Running());
  ticks.SetNeeded(true);  // needed, but no handler: nothing runs
  EXPECT_FALSE(ticks.Running());
}

}  // namespace
}  // namespace mx::platform
