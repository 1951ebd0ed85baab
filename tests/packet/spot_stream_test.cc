// A cluster stream from a pty TNC while a key wait runs: the list fills, needed spots chime,
// nothing but printable characters reaches the screen. And
// the spot rules over a real country file and prefix table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "countries/country_tables.h"
#include "packet/packet_stream.h"
#include "packet/spot_text.h"
#include "packet/spot_world.h"
#include "packet/tnc_setup.h"
#include "packet_fixture.h"
#include "serial/serial_port.h"
#include "temp_dir.h"
#include "tnc_peer.h"

namespace mx {
namespace {

using testing::ClusterLine;

class SpotStream : public ::testing::Test, public testing::PacketFixture {
 protected:
  SpotStream() {
    station.config.TncEnabled = 1;
    station.config.TncPort = 1;
    peer.Attach(station);
    packet().set_up_sent = true;
    EXPECT_TRUE(StartPacket(station, false));
  }
  ~SpotStream() override { ClosePacket(station); }
  testing::TncPeer peer;
};

TEST_F(SpotStream, PacketIdleTakesOneBytePerCall) {
  peer.Play("ab\r");
  ASSERT_TRUE(testing::Eventually([&] { return station.packet_port->ReceiveRing().count == 3; }));
  PacketIdle(station);
  EXPECT_EQ(station.packet_port->ReceiveRing().count, 2);
  EXPECT_EQ(packet().line.Current(), "a");
  PacketIdle(station);
  PacketIdle(station);
  PacketIdle(station);  // nothing waiting: nothing happens
  EXPECT_EQ(PacketHistory(station).Newest(0).substr(0, 3), "ab ");
  EXPECT_EQ(PacketHistory(station).Count(), 1);
}

TEST_F(SpotStream, ClusterFloodFillsTheListAndChimesForNeededSpots) {
  std::mt19937 rng(20261220);
  // 120 needed countries, 60 had ones (worked on every band and mode), duplicates, other
  // cluster traffic and line noise with escape sequences.
  std::vector<std::string> lines;
  int needed = 0, had = 0;
  for (int i = 0; i < 300; ++i) {
    std::string call = "JA" + std::to_string(i) + "X";
    switch (i % 5) {
      case 0:
      case 1:
        world.countries[call] = 100;
        lines.push_back(ClusterLine("W3LPL", "14025.0", call, "up 2"));
        ++needed;
        break;
      case 2:
        world.countries[call] = 101;
        lines.push_back(ClusterLine("DL1XX", "7025.5", call, "cq"));
        ++had;
        break;
      case 3:
        lines.push_back(lines.back());  // the same spot again from another node
        break;
      default:
        lines.push_back(std::string("WWV de VE7CC <18>:  SFI=70\x1b[2J\x07\x9b") +
                        static_cast<char>(rng() % 256));
    }
  }
  world.tallies[100] = {};
  for (int b = 1; b <= 16; ++b)
    for (int m = 1; m <= 8; ++m) world.Worked(101, b, m, true);
  station.entry.packet_display_on = true;

  std::atomic<bool> played{false};
  std::atomic<size_t> taken{0};
  std::thread player([&] {
    size_t written = 0;
    for (const auto& l : lines) {
      // At the pace of a real link: never more in flight than the ring can hold unread.
      testing::Eventually([&] { return written - taken < 700; });
      peer.Play(l + "\r\n");
      written += l.size() + 2;
    }
    testing::Eventually([&] { return taken == written; });
    played = true;
  });
  // The key wait of the fixed windows: one byte per pass while no key is waiting.
  while (!played || !station.packet_port->ReceiveEmpty()) {
    if (PacketByteWaiting(station)) {
      PacketIdle(station);
      ++taken;
    } else {
      console.WaitInput(std::vector<int>{station.packet_port->WakeFd()}, 5);
    }
  }
  player.join();

  EXPECT_EQ(station.packet_port->BytesDiscarded(), 0u);
  const SpotList& spots = packet().spots;
  EXPECT_TRUE(spots.Wrapped());
  std::vector<std::string> listed = spots.OldestFirst();
  ASSERT_EQ(listed.size(), 50u);
  EXPECT_EQ(SpotWord(listed.back(), 1), "JA297X") << "the newest listed spot last";
  // The chimes were scheduled while the bytes were taken: whole chimes, at least one and at
  // most one a needed spot (a burst queues only a few).
  console.Sleep({}, 10000);
  std::vector<int> hz;
  for (const auto& e : speaker.Events()) hz.push_back(e.hz);
  ASSERT_EQ(hz.size() % 10, 0u);
  EXPECT_GE(hz.size() / 10, 1u);
  EXPECT_LE(hz.size() / 10, static_cast<size_t>(needed));
  for (size_t i = 0; i < hz.size(); ++i)
    EXPECT_EQ(hz[i], i % 10 == 9 ? 0 : 800 - 200 * static_cast<int>(i % 10 % 3)) << i;
  EXPECT_EQ(needed + had, 180);
  for (int row = 8; row <= 15; ++row) {
    for (int col = 2; col <= 79; ++col) {
      uint8_t ch = console.Screen().Get(col, row).ch;
      EXPECT_TRUE(ch >= 0x20 && ch <= 0x7E) << "row " << row << " col " << col;
    }
  }
  EXPECT_EQ(PacketHistory(station).Newest(0).substr(0, 10), "WWV de VE7");
}

// A two-country COUNTRY.PBF and a prefix table in which "JA" is country 1 and "DL" country 2.
TEST(StationSpotWorld, JudgesOverTheCountryFileWithoutTouchingTheBuffer) {
  testing::PacketFixture f;
  testing::TempDir dir;
  CountryRecord ja, dl;
  ja.SetPrefix("JA");
  dl.SetPrefix("DL");
  dl.SetWorked(5, 1, 3);
  {
    std::ofstream out(dir.path + "COUNTRY.PBF", std::ios::binary);
    out.write(reinterpret_cast<const char*>(ja.bytes.data()), kCountryRecordSize);
    out.write(reinterpret_cast<const char*>(dl.bytes.data()), kCountryRecordSize);
  }
  std::unique_ptr<platform::File> file;
  ASSERT_TRUE(f.fs.Open(dir.path + "COUNTRY.PBF", platform::OpenMode::kReadWrite, &file).ok());
  AssignTable table;
  table.SetEntry(CharIndex('J'), CharIndex('A'), kCountryEntryBase + 1);
  table.SetEntry(CharIndex('D'), CharIndex('L'), kCountryEntryBase + 2);
  f.station.countries = std::make_shared<CountryTables>(std::move(file), table);
  f.station.countries->buffer.SetPrefix("XX");
  f.packet().world = nullptr;  // the station's own

  SpotList& list = f.packet().spots;
  EXPECT_EQ(ParseSpotLine(f.station.config, SpotWorldOf(f.station), list,
                          ClusterLine("W3LPL", "14025.0", "JA1ABC")),
            SpotOutcome::kNeed);
  EXPECT_EQ(ParseSpotLine(f.station.config, SpotWorldOf(f.station), list,
                          ClusterLine("W3LPL", "14025.0", "DL1ABC")),
            SpotOutcome::kHave);
  EXPECT_EQ(ParseSpotLine(f.station.config, SpotWorldOf(f.station), list,
                          ClusterLine("W3LPL", "14025.0", "ZZ1ABC")),
            SpotOutcome::kDropped);
  EXPECT_EQ(f.station.countries->buffer.Prefix(), "XX") << "the entry's country buffer is kept";
  f.station.countries.reset();
}

}  // namespace
}  // namespace mx
