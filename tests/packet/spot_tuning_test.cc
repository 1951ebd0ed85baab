// F7 and Shift-F10 over the real radio control: spots arrive from a pty TNC, Tab in the DX
// Spots list tunes a pty transceiver (family D) and RadioBack returns it to the frequency and
// mode it had. The station runs on the real clock, as the radio's reply limits are real times.
#include <gtest/gtest.h>

#include "packet/dx_spots.h"
#include "packet/packet_stream.h"
#include "packet/tnc_setup.h"
#include "packet_fixture.h"
#include "radio/radio_control.h"
#include "radio/radio_state.h"
#include "radio_peer.h"
#include "serial/serial_port.h"
#include "tnc_peer.h"

namespace mx {
namespace {

using testing::B;

TEST(SpotTuning, TabTunesTheRadioAndRadioBackReturnsIt) {
  platform::FakeClock fake_clock;
  testing::RecordingConsole console{fake_clock};
  platform::RealClock clock;
  platform::FakeTickSource ticks{fake_clock};
  platform::FakeSpeaker speaker{fake_clock};
  platform::PosixFileSystem fs;
  Station station{platform::PlatformSeams{console, clock, ticks, speaker, fs}};
  testing::FakeSpotWorld world;
  world.countries["JA1ABC"] = 100;
  world.tallies[100] = {};
  PacketOf(station).world = &world;
  PacketOf(station).chime_on = false;

  ConfigRecord& c = station.config;
  c.SpotMarker = "DX de";
  c.SpotFreqWord = 4;
  c.SpotCallWord = 5;
  c.SpotRule = 'S';
  c.SpotConfirmedRule = "N";
  for (auto& a : c.SpotAlerts) a = "Y";
  c.TncEnabled = 1;
  c.TncPort = 2;

  testing::TncPeer tnc;
  tnc.Attach(station);
  testing::RadioPeer radio;
  radio.Attach(station, "D", 30, 0xFD);
  radio.SetResponder(testing::AddressedPeer(0x1E, "00007040000", 0x00));  // 7.040 LSB

  PacketOf(station).set_up_sent = true;
  ASSERT_TRUE(StartPacket(station, false));
  std::string line = testing::ClusterLine("W3LPL", "14025.0", "JA1ABC", "up 2") + "\r\n";
  tnc.Play(line);
  for (int i = 0; i < 100 && PacketOf(station).spots.Size() == 0; ++i) {
    station.packet_port->WaitReceive(20);
    PacketIdle(station);
  }
  ASSERT_EQ(PacketOf(station).spots.Size(), 1);

  console.Press(platform::key::kTab);
  EXPECT_TRUE(DxSpotsList(station));
  EXPECT_EQ(station.contact.Call(), "JA1ABC     ");
  EXPECT_EQ(RadioStateOf(station).remembered_frequency, "00007040000");
  EXPECT_EQ(RadioStateOf(station).modes.remembered_mode, "LSB");
  EXPECT_TRUE(testing::Eventually([&] {
    return radio.Received().find(B({0xFE, 0xFE, 0x1E, 0xE0, 0x05, 0x00, 0x50, 0x02, 0x14, 0xFD})) !=
           std::string::npos;
  })) << "the radio was sent 14.025 MHz";
  EXPECT_EQ(station.contact.Freq(), "14.025");
  EXPECT_EQ(station.contact.Mode(), "CW ");
  EXPECT_EQ(console.Screen().RowText(4).substr(15, 6), "JA1ABC");
  EXPECT_EQ(console.Screen().RowText(4).substr(39, 6), "14.025");

  radio.ClearReceived();
  RadioBack(station);
  EXPECT_TRUE(testing::Eventually([&] {
    return radio.Received().find(B({0xFE, 0xFE, 0x1E, 0xE0, 0x06, 0x00, 0xFD})) !=
           std::string::npos;
  })) << "LSB again";
  EXPECT_EQ(station.contact.Freq(), "7.0400");
  EXPECT_EQ(console.Screen().RowText(4).substr(39, 6), "7.0400");
  ClosePacket(station);
}

}  // namespace
}  // namespace mx
