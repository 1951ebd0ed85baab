// A cluster stream from a pty TNC while a key wait runs: the list fills, needed spots chime,
// nothing but printable characters reaches the screen. And
// the spot rules over a real country file and prefix table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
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

TEST_F(SpotStream, PacketIdleTakesEveryWaitingByte) {
  peer.Play("ab\rcd");
  ASSERT_TRUE(testing::Eventually([&] { return station.packet_port->ReceiveRing().count == 5; }));
  PacketIdle(station);
  EXPECT_TRUE(station.packet_port->ReceiveEmpty());
  EXPECT_EQ(packet().line.Current(), "cd");
  PacketIdle(station);  // nothing waiting: nothing happens
  EXPECT_EQ(PacketHistory(station).Newest(0).substr(0, 3), "ab ");
  EXPECT_EQ(PacketHistory(station).Count(), 1);
}

// Twenty 77-character lines ended by CR, written by the TNC in one piece (1 560 bytes, more
// than the ring holds), as a TNC bridged over a network or a pty writes them: the idle passes
// take them all.
TEST_F(SpotStream, ABurstLargerThanTheRingIsTakenWhole) {
  station.entry.packet_display_on = true;
  std::vector<std::string> lines;
  std::string burst;
  for (int i = 1; i <= 20; ++i) {
    lines.push_back("line " + std::to_string(i) + " ");
    lines.back().resize(77, static_cast<char>('a' + i));
    burst += lines.back() + "\r";
  }
  ASSERT_EQ(burst.size(), 1560u);
  peer.Play(burst);
  int passes = 0;
  for (; PacketHistory(station).Count() < 20 && passes < 200; ++passes) {
    console.WaitInput(std::vector<int>{station.packet_port->WakeFd()}, 20);
    PacketIdle(station);
  }
  ASSERT_EQ(PacketHistory(station).Count(), 20);
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(PacketHistory(station).Newest(i).substr(0, 77), lines[19 - i]);
  EXPECT_LE(passes, 10);               // a pass takes what waits, not one byte
  for (int row = 8; row <= 15; ++row)  // the packet area shows the last eight
    EXPECT_EQ(console.Screen().RowText(row).substr(1, 77), lines[12 + row - 8]) << row;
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

  // The whole stream in one piece, then a last line to know it is through.
  std::string stream;
  for (const auto& l : lines) stream += l + "\r\n";
  std::thread player([&] { peer.Play(stream + "END\r\n"); });
  auto through = [&] {
    const ScrollBack& h = PacketHistory(station);
    return h.Count() > 0 && h.Newest(0).substr(0, 4) == "END ";
  };
  // The key wait of the fixed windows: the waiting bytes in each pass while no key waits.
  for (int i = 0; i < 4000 && !through(); ++i) {
    if (PacketByteWaiting(station))
      PacketIdle(station);
    else
      console.WaitInput(std::vector<int>{station.packet_port->WakeFd()}, 5);
  }
  player.join();
  ASSERT_TRUE(through());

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
  EXPECT_EQ(PacketHistory(station).Newest(1).substr(0, 10), "WWV de VE7");
}

// A country file and a prefix table as the station's own: the records 1..n with the prefixes
// given (the others blank), and the table's entries.
class StationSpotWorldTest : public ::testing::Test {
 protected:
  ~StationSpotWorldTest() override { f.station.countries.reset(); }
  void UseCountries(const std::map<int, CountryRecord>& records, const AssignTable& table) {
    {
      std::ofstream out(dir.path + "COUNTRY.PBF", std::ios::binary);
      for (int n = 1; n <= records.rbegin()->first; ++n) {
        auto it = records.find(n);
        CountryRecord r = it == records.end() ? CountryRecord() : it->second;
        out.write(reinterpret_cast<const char*>(r.bytes.data()), kCountryRecordSize);
      }
    }
    std::unique_ptr<platform::File> file;
    ASSERT_TRUE(f.fs.Open(dir.path + "COUNTRY.PBF", platform::OpenMode::kReadWrite, &file).ok());
    f.station.countries = std::make_shared<CountryTables>(std::move(file), table);
    f.packet().world = nullptr;  // the station's own
  }
  SpotOutcome Spot(const char* call, const char* freq = "14025.0") {
    return ParseSpotLine(f.station.config, SpotWorldOf(f.station), f.packet().spots,
                         ClusterLine("W3LPL", freq, call));
  }
  static CountryRecord Prefixed(const char* prefix) {
    CountryRecord r;
    r.SetPrefix(prefix);
    return r;
  }

  testing::PacketFixture f;
  testing::TempDir dir;
};

// "JA" is country 1 and "DL" country 2, worked on 20 m CW.
TEST_F(StationSpotWorldTest, JudgesOverTheCountryFileWithoutTouchingTheBuffer) {
  CountryRecord dl = Prefixed("DL");
  dl.SetWorked(5, 1, 3);
  AssignTable table;
  table.SetEntry(CharIndex('J'), CharIndex('A'), kCountryEntryBase + 1);
  table.SetEntry(CharIndex('D'), CharIndex('L'), kCountryEntryBase + 2);
  UseCountries({{1, Prefixed("JA")}, {2, dl}}, table);
  f.station.countries->buffer.SetPrefix("XX");

  EXPECT_EQ(Spot("JA1ABC"), SpotOutcome::kNeed);
  EXPECT_EQ(Spot("DL1ABC"), SpotOutcome::kHave);
  EXPECT_EQ(Spot("ZZ1ABC"), SpotOutcome::kDropped);
  EXPECT_EQ(f.station.countries->buffer.Prefix(), "XX") << "the entry's country buffer is kept";
}

// W1 is a choice of New England states, as the built tables have it: the spot is judged by the
// United States' tally and listed. A choice that mixes countries decides nothing.
TEST_F(StationSpotWorldTest, ACallAreaOfStatesIsListedAsItsCountry) {
  CountryRecord usa = Prefixed("K");
  usa.SetWorked(5, 1, 1);  // 20 m CW
  AssignTable table;
  table.SetEntry(CharIndex('W'), CharIndex('1'), kFirstChoiceRow);
  table.SetEntry(kFirstChoiceRow, 1, 330);
  table.SetEntry(kFirstChoiceRow, 2, 331);
  table.SetEntry(CharIndex('K'), CharIndex('1'), kFirstChoiceRow + 1);
  table.SetEntry(kFirstChoiceRow + 1, 1, 330);
  table.SetEntry(kFirstChoiceRow + 1, 2, 2);
  UseCountries({{2, Prefixed("DL")}, {314, usa}, {330, Prefixed("W1")}, {331, Prefixed("W1")}},
               table);

  EXPECT_EQ(Spot("W1AW"), SpotOutcome::kHave);
  EXPECT_EQ(Spot("W1AW", "14195.0"), SpotOutcome::kNeed) << "20 m SSB not worked in the USA";
  EXPECT_EQ(Spot("K1ABC"), SpotOutcome::kDropped);
  std::vector<std::string> listed = f.packet().spots.OldestFirst();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(SpotWord(listed[0], 1), "W1AW");
  EXPECT_EQ(listed[1].substr(33), " NEED! ");
}

}  // namespace
}  // namespace mx
