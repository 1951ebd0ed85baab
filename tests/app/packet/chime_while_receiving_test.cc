// A cluster streaming needed spots at 960 bytes a second (paced by the fake clock) while the
// field editor waits for keys, through the program's own key wait and idle duties, the real
// receive ring and the chime: every line is taken and shown, and every key comes back on time,
// while the chimes sound. The program's own pauses go on taking the bytes too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/idle.h"
#include "app/station_duties.h"
#include "packet/packet_state.h"
#include "packet/spot_rules.h"
#include "packet/tnc_setup.h"
#include "platform/tone_schedule.h"
#include "radio/band_mode.h"
#include "serial/serial_port.h"
#include "test_station.h"
#include "tnc_peer.h"

namespace mx::app {
namespace {

// Every spotted call is a country with an empty tally: every spot is needed and chimes.
class AllNeeded : public SpotWorld {
 public:
  void BandAndMode(const std::string& digits, int* band, std::string* mode) override {
    SpotBand b = SpotBandAndMode(digits);
    *band = b.band;
    *mode = b.mode;
  }
  int ResolveSilent(const std::string&) override { return 100; }
  bool ReadTally(int, SpotTally* tally) override {
    tally->fill(0);
    return true;
  }
};

std::string SpotLine(int i) {
  std::string line = "DX de W3LPL:     14025.0  JA" + std::to_string(i) + "ABC";
  line.resize(70, ' ');
  return line + "1234Z";
}

class ChimeWhileReceiving : public ::testing::Test {
 protected:
  ChimeWhileReceiving() {
    Station& s = *t.station;
    s.config.TncEnabled = 1;
    s.config.TncPort = 1;
    s.config.SpotMarker = "DX de";
    s.config.SpotFreqWord = 4;
    s.config.SpotCallWord = 5;
    s.config.SpotRule = 'S';
    s.config.SpotConfirmedRule = "N";
    for (auto& a : s.config.SpotAlerts) a = "Y";
    PacketOf(s).world = &world;
    peer.Attach(s);
    PacketOf(s).set_up_sent = true;
    EXPECT_TRUE(StartPacket(s, false));
    EXPECT_TRUE(PacketOf(s).chime_on);
    s.entry.packet_display_on = true;
    s.entry.autopilot = false;
    s.entry.idle_threshold = 800;
    for (int i = 0; i < kLines; ++i) stream += SpotLine(i) + "\r\n";
    // The link: the stream's bytes go out at 960 a second of the station's time.
    t.clock.AddObserver([this](int64_t, int64_t to) {
      size_t due = std::min(stream.size(), static_cast<size_t>(to * 960 / 1000));
      if (pacing && due > sent) {
        peer.Play(stream.substr(sent, due - sent));
        sent = due;
      }
    });
  }
  ~ChimeWhileReceiving() override {
    pacing = false;
    ClosePacket(*t.station);
  }

  static constexpr int kLines = 40;
  testing::TestStation t;
  testing::TncPeer peer;
  AllNeeded world;
  std::string stream;
  size_t sent = 0;
  bool pacing = true;
};

TEST_F(ChimeWhileReceiving, NothingIsLostAndKeysComeOnTime) {
  const std::string typed = "W1AWK";
  for (char c : typed) t.console.Pause(300).Type(std::string(1, c));
  t.console.Pause(2000).Type("z");  // after the stream has ended
  t.console.set_step_limit_ms(5);
  StationDuties duties(*t.station);
  KeyWaits waits(*t.station, duties);

  int during_chime = 0;
  for (size_t i = 0; i < typed.size(); ++i) {
    EXPECT_EQ(waits.IdleRead().WaitKey(), platform::KeyForChar(static_cast<uint8_t>(typed[i])));
    EXPECT_EQ(t.clock.MonotonicMs(), 300 * static_cast<int64_t>(i + 1)) << "key " << i;
    during_chime += t.station->tones->Sounding();
  }
  EXPECT_EQ(waits.IdleRead().WaitKey(), platform::KeyForChar('z'));
  EXPECT_GT(during_chime, 0) << "keys were taken while a chime sounded";

  EXPECT_EQ(sent, stream.size());
  EXPECT_EQ(t.station->packet_port->BytesDiscarded(), 0u);
  EXPECT_TRUE(t.station->packet_port->ReceiveEmpty());
  EXPECT_EQ(PacketOf(*t.station).spots.Count(), kLines);
  // The newest line is on the packet area's output row.
  EXPECT_EQ(t.console.Screen().RowText(15).substr(1, 75), SpotLine(kLines - 1));
  // The first chime began soon after the first spot (complete at 80 ms), before the first key,
  // its tones 100 ms apart.
  auto ev = t.speaker.Events();
  ASSERT_GE(ev.size(), 10u);
  EXPECT_LT(ev[0].at_ms, 300);
  for (size_t i = 1; i < 10; ++i) EXPECT_EQ(ev[i].at_ms - ev[i - 1].at_ms, 100) << i;
}

TEST_F(ChimeWhileReceiving, AProgramPauseTakesTheBytesAndLeavesTheKeys) {
  PacketOf(*t.station).chime_on = false;
  t.console.set_step_limit_ms(5);
  t.console.Type("x");  // typed before the pause: waits for the next key read
  StationDuties duties(*t.station);
  KeyWaits waits(*t.station, duties);
  Pause(*t.station, 3500);  // longer than the ring holds at 960 bytes a second
  EXPECT_EQ(t.clock.MonotonicMs(), 3500);
  EXPECT_EQ(sent, stream.size());
  EXPECT_EQ(t.station->packet_port->BytesDiscarded(), 0u);
  EXPECT_EQ(PacketOf(*t.station).spots.Count(), kLines);
  EXPECT_EQ(waits.IdleRead().WaitKey(), platform::KeyForChar('x'));
}

}  // namespace
}  // namespace mx::app
