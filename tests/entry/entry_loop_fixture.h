// Drives the entry screen the way the entry loop does: run the current field's handler, then
// dispatch its exit key. A spy on the windows' key wait records the screen each time a window
// waits, so a test can tell which error window was shown.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entry/entry_screen.h"
#include "kit/console_keys.h"
#include "logdb/log_store.h"
#include "platform/fake_console.h"
#include "test_station.h"
#include "windows/window_stack.h"

namespace mx::testing {

// Records the whole screen as text whenever a fixed window waits for its key.
class WindowSpy : public display::KeyWaiter {
 public:
  WindowSpy(platform::FakeConsole& console, display::KeyWaiter& inner)
      : console_(console), inner_(inner) {}
  platform::KeyWord WaitKey() override {
    std::string screen;
    for (int row = 1; row <= 25; ++row) screen += console_.Screen().RowText(row) + "\n";
    seen.push_back(screen);
    return inner_.WaitKey();
  }
  bool Saw(const std::string& text) const {
    for (const auto& s : seen)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> seen;

 private:
  platform::FakeConsole& console_;
  display::KeyWaiter& inner_;
};

class EntryScreenTest : public ::testing::Test {
 public:  // the helpers are used by the tests' own key waiters too
  void SetUp() override {
    t_.console.set_idle_limit_ms(5000);
    st().wait_key = &spy_;
    st().windows->SetKeyWaiter(&spy_);
    st().config.DateOrder = "M";
  }
  // A log store in the test directory, empty.
  void OpenLog() {
    st().log = std::make_shared<LogStore>(st().platform.fs, st().LogFileBase());
    ASSERT_TRUE(st().log->Create());
  }
  void Init(bool autopilot) {
    st().config.AutopilotOffAtStart = autopilot ? 0 : 1;
    InitEntryState(st());
  }
  Station& st() { return *t_.station; }
  platform::FakeConsole& console() { return t_.console; }
  ContactRecord& contact() { return t_.station->contact; }
  EntryState& entry() { return t_.station->entry; }

  // One pass of the loop; returns the exit key.
  int Pass() {
    int field = entry().current_field;
    int exit = field <= 16 ? RunFieldHandler(st(), field) : entry().exit_key;
    entry().exit_key = exit;
    DispatchExitKey(st(), exit);
    return exit;
  }
  // Whether the current field's handler passes over it without reading a key.
  bool Skips() {
    const EntryState& e = entry();
    int f = e.current_field;
    bool address = st().config.VisitAddressFields != 0;
    if (f == 17) return true;
    if (!e.autopilot)
      return (f >= 12 && f <= 14 && !address && !e.visit[f == 14 ? kVisitRemarks : kVisitAddress]);
    if (f == 1 || f == 2) return true;
    if (f == 6) return !e.visit[kVisitBand];
    if (f == 7) return !e.visit[kVisitFreq];
    if (f == 8) return !e.visit[kVisitMode];
    if (f == 9) return !e.visit[kVisitPower];
    if (f >= 12 && f <= 14) return !address && !e.visit[f == 14 ? kVisitRemarks : kVisitAddress];
    return false;
  }
  // Passes until the script is used up, then on over fields that need no key.
  void Run(int max_passes = 300) {
    for (int i = 0; i < max_passes && (console().KeysLeft() > 0 || Skips()); ++i) {
      if (Pass() == 1) break;
    }
  }
  std::string Row(int row) { return t_.console.Screen().RowText(row); }
  std::string Cells(int col, int row, int n) { return Row(row).substr(col - 1, n); }
  std::vector<ContactRecord> Stored() {
    std::vector<std::pair<int32_t, ContactRecord>> all;
    std::vector<ContactRecord> out;
    if (st().log && st().log->ListContacts(3, "", std::string(10, '\xFF'), 100, &all))
      for (auto& [n, c] : all) out.push_back(c);
    return out;
  }

  TestStation t_;
  WindowSpy spy_{t_.console, t_.keys};
};

}  // namespace mx::testing
