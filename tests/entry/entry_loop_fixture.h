// Drives the entry screen the way the entry loop does: run the current field's handler, then
// dispatch its exit key, until the key script is used up.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "entry/entry_screen.h"
#include "platform/fake_console.h"
#include "support/test_station.h"

namespace mx::testing {

class EntryScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t_.console.set_idle_limit_ms(5000);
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
  // Passes until the script is used up (or Esc ends a pass); returns the last exit key.
  int RunUntilIdle(int max_passes = 200) {
    int exit = 0;
    for (int i = 0; i < max_passes && console().KeysLeft() > 0; ++i) {
      exit = Pass();
      if (exit == 1) break;
    }
    return exit;
  }
  std::string Row(int row) { return t_.console.Screen().RowText(row); }
  std::string Cells(int col, int row, int n) { return Row(row).substr(col - 1, n); }

  TestStation t_;
};

}  // namespace mx::testing
