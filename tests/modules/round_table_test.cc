// The net/round-table list: its operations on the list and its window, and printing it.
#include "modules/round_table.h"

#include <gtest/gtest.h>

#include "logdb/log_store.h"
#include "platform/keys.h"
#include "test_station.h"

namespace mx {
namespace {

// Reads n cells of one screen row from column from on; Get takes the column first. The defaults
// cover columns 10 to 20, where the list window shows the call.
std::string Row(testing::TestStation& t, int row, int from = 10, int n = 11) {
  std::string s;
  for (int c = from; c < from + n; ++c)
    s.push_back(static_cast<char>(t.console.Screen().Get(c, row).ch));
  return s;
}

TEST(RoundTableList, MovesAndScrollsWithinTheList) {
  RoundTable t;
  // Each new entry becomes the selected one, and the window of five follows it: with 7 selected
  // the top is 7 - 4 = 3.
  for (int i = 0; i < 8; ++i) t.Add({"K" + std::to_string(i), "", "", ""});
  EXPECT_EQ(t.selected(), 7u);
  EXPECT_EQ(t.top(), 3u);  // the last five shown
  // The window moves only when the selection leaves it. The top stays at 3 until the selection
  // reaches 2, then goes along with it down to 1.
  for (int i = 0; i < 6; ++i) t.Up();
  EXPECT_EQ(t.selected(), 1u);
  EXPECT_EQ(t.top(), 1u);
  t.Up(), t.Up();
  EXPECT_EQ(t.selected(), 0u);
  t.Add({"K5", "Sue", "", ""});  // a call listed already is refreshed, not repeated
  EXPECT_EQ(t.entries().size(), 8u);
  EXPECT_EQ(t.selected(), 5u);
  EXPECT_EQ(t.entries()[5].name, "Sue");
  // The index stays at 5 and the next entry, K6, moves into it.
  t.DeleteSelected();
  EXPECT_EQ(t.entries().size(), 7u);
  EXPECT_EQ(t.entries()[5].call, "K6");
  // Ten steps from 5 stop at 6, the last of the seven entries.
  for (int i = 0; i < 10; ++i) t.Down();
  t.DeleteSelected();
  EXPECT_EQ(t.selected(), 5u);  // the last entry gone: the one before it
}

TEST(RoundTableScreen, OperationsOnTheWindow) {
  testing::TestStation t;
  t.station->log = std::make_shared<LogStore>(t.fs, t.dir + "MARANTIX");
  ASSERT_TRUE(t.station->log->Create());
  // A contact with a name, already in the log: the list has to find "Sue" there when only the call
  // is typed.
  ContactRecord earlier;
  earlier.SetPaddedCall("K2XYZ");
  earlier.SetPaddedDate("930101");
  earlier.SetPaddedName("Sue");
  ASSERT_TRUE(t.station->log->AddContact(earlier, 0, 0, true, false));
  // Taken before the window opens, so that the last check can tell whether closing it put the row
  // back.
  const std::string bottom = Row(t, 20, 1, 80);
  RoundTable table;
  RunRoundTableOperation(*t.station, table, kRoundTableOpen);
  EXPECT_NE(Row(t, 17, 9, 64).find("Net/RoundTable List"), std::string::npos);
  t.station->contact.SetPaddedCall("W1ABC");
  t.station->contact.SetPaddedName("Bob");
  RunRoundTableOperation(*t.station, table, kRoundTableAddContact);
  EXPECT_EQ(Row(t, 18), "W1ABC      ");
  // The call is typed in lower case and listed in capitals; the empty answer ends the adding. The
  // name then starts at column 22, twelve after the call.
  t.console.Type("k2xyz\r").Type("\r");
  RunRoundTableOperation(*t.station, table, kRoundTableAddEntries);
  EXPECT_EQ(Row(t, 19, 10, 32), "K2XYZ       Sue                 ");
  // Adding left K2XYZ selected. Going up one makes W1ABC the entry that the confirmed delete
  // removes, and K2XYZ moves up to row 18.
  RunRoundTableOperation(*t.station, table, kRoundTableUp);
  EXPECT_EQ(table.selected(), 0u);
  t.console.Type("Y");
  RunRoundTableOperation(*t.station, table, kRoundTableDelete);
  ASSERT_EQ(table.entries().size(), 1u);
  EXPECT_EQ(Row(t, 18), "K2XYZ      ");
  RunRoundTableOperation(*t.station, table, kRoundTablePrint);
  std::string printed(t.printers.printer->bytes_.begin(), t.printers.printer->bytes_.end());
  EXPECT_NE(printed.find("\r\n K2XYZ       Sue"), std::string::npos);
  RunRoundTableOperation(*t.station, table, kRoundTableClose);
  EXPECT_EQ(Row(t, 20, 1, 80), bottom);  // the lower screen as it was
  EXPECT_EQ(t.console.KeysLeft(), 0u);
}

}  // namespace
}  // namespace mx
