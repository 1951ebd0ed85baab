// A key wait for screen tests: runs a hook, keeps a copy of the screen each time a key is waited
// for (so a test sees what each window showed), then reads the next scripted key.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kit/console_keys.h"
#include "platform/console.h"

namespace mx::testing {

class SnapshotKeys : public display::KeyWaiter {
 public:
  explicit SnapshotKeys(platform::Console& console) : console_(console), plain_(console) {}
  platform::KeyWord WaitKey() override {
    if (while_waiting) while_waiting();
    screens.push_back(console_.Screen().Snapshot());
    return plain_.WaitKey();
  }
  std::vector<platform::CellGrid> screens;
  std::function<void()> while_waiting;  // run before each snapshot (a timer tick, say)

 private:
  platform::Console& console_;
  display::ConsoleKeyWaiter plain_;
};

}  // namespace mx::testing
