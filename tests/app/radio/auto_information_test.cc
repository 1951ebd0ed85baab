// Auto-information arriving while the field editor waits for a key: the program's idle duties
// take the radio's report into the contact and redraw band, frequency and mode on the entry row.
#include <gtest/gtest.h>

#include "app/idle.h"
#include "app/station_duties.h"
#include "radio/radio_control.h"
#include "radio_peer.h"
#include "serial/serial_port.h"
#include "test_station.h"

namespace mx::app {
namespace {

class AutoInformationTest : public ::testing::Test {
 protected:
  AutoInformationTest() {
    peer.Attach(*t.station, "C", 0, ';');
    t.station->config.RadioAutoInfo = 1;
    t.station->entry.autopilot = true;
    peer.SetResponder(nullptr);
    t.station->contact.SetPaddedFreq("14.010");
    t.station->contact.SetPaddedBand("20");
    t.station->contact.SetPaddedMode("SSB");
  }
  testing::TestStation t;
  testing::RadioPeer peer;
};

TEST_F(AutoInformationTest, AReportWhileWaitingUpdatesTheEntryRow) {
  ASSERT_TRUE(OpenRadio(*t.station));
  StationDuties duties(*t.station);
  KeyWaits waits(*t.station, duties);
  // Family C's IF report: 21.200 MHz, mode 3 (CW).
  peer.Send("IF00021200000" + std::string(16, '0') + "3" + std::string(7, '0') + ";");
  t.console.Pause(3000).Type("x");
  EXPECT_EQ(waits.IdleRead().WaitKey(), platform::KeyForChar('x'));
  EXPECT_EQ(t.station->contact.Freq(), "21.200");
  EXPECT_EQ(t.station->contact.Band(), "15 ");
  EXPECT_EQ(t.station->contact.Mode(), "CW ");
  std::string row = t.console.Screen().RowText(4);
  EXPECT_EQ(row.substr(39, 6), "21.200");
  EXPECT_EQ(row.substr(35, 3), "15 ");
  EXPECT_EQ(row.substr(46, 3), "CW ");
  CloseRadio(*t.station);
}

TEST_F(AutoInformationTest, WithAutopilotOffTheReportWaits) {
  ASSERT_TRUE(OpenRadio(*t.station));
  t.station->entry.autopilot = false;
  StationDuties duties(*t.station);
  KeyWaits waits(*t.station, duties);
  EXPECT_TRUE(duties.WaitFds().empty()) << "nothing wakes the wait for bytes nobody takes";
  peer.Send("IF00021200000" + std::string(16, '0') + "3" + std::string(7, '0') + ";");
  t.console.Pause(500).Type("x");
  waits.IdleRead().WaitKey();
  EXPECT_EQ(t.station->contact.Freq(), "14.010");
  CloseRadio(*t.station);
}

}  // namespace
}  // namespace mx::app
