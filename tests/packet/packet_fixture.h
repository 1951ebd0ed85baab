// A station over fakes for the packet tests, and a fake of the spot rules' country side.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/config_record.h"
#include "packet/packet_state.h"
#include "packet/spot_rules.h"
#include "platform/clock.h"
#include "platform/fake_console.h"
#include "platform/file_system.h"
#include "platform/speaker.h"
#include "platform/tick_source.h"
#include "radio/band_mode.h"
#include "station/station.h"

namespace mx::testing {

// The real band tables; calls and tallies by maps.
class FakeSpotWorld : public SpotWorld {
 public:
  void BandAndMode(const std::string& digits, int* band, std::string* mode) override {
    SpotBand b = SpotBandAndMode(digits);
    *band = b.band;
    *mode = b.mode;
  }
  int ResolveSilent(const std::string& call) override {
    ++resolved;
    auto it = countries.find(call);
    return it == countries.end() ? 0 : it->second;
  }
  bool ReadTally(int country, SpotTally* tally) override {
    auto it = tallies.find(country);
    if (it == tallies.end()) return false;
    *tally = it->second;
    return true;
  }
  void Worked(int country, int band, int mode, bool confirmed) {
    SpotTally& t = tallies[country];
    t[static_cast<size_t>(16 * (band - 1) + 2 * (mode - 1))] = 1;
    if (confirmed) t[static_cast<size_t>(16 * (band - 1) + 2 * (mode - 1) + 1)] = 1;
  }

  std::map<std::string, int> countries;
  std::map<int, SpotTally> tallies;
  int resolved = 0;
};

// The cluster's own layout: "DX de CALL:" then the frequency (word 4), the spotted call
// (word 5), the comment, and the time in columns 71 to 75.
inline std::string ClusterLine(const std::string& spotter, const std::string& freq,
                               const std::string& call, const std::string& comment = "",
                               const std::string& time = "1234Z") {
  std::string line = "DX de " + spotter + ":";
  line.resize(16, ' ');
  line += freq;
  line.resize(26, ' ');
  line += call;
  line.resize(39, ' ');
  line += comment;
  line.resize(70, ' ');
  return line + time;
}

// A key-script console that can keep a copy of the screen and cursor as each key is taken,
// so a test sees what a loop had drawn before every key.
class RecordingConsole : public platform::FakeConsole {
 public:
  using FakeConsole::FakeConsole;
  std::optional<platform::KeyWord> TakeKey() override {
    std::optional<platform::KeyWord> k = FakeConsole::TakeKey();
    if (k && record) shots.push_back({Screen().Snapshot(), Screen().Cursor()});
    return k;
  }
  struct Shot {
    platform::CellGrid cells;
    platform::CursorState cursor;
    platform::Cell At(int col, int row) const {
      return cells[static_cast<size_t>((row - 1) * platform::kScreenCols + col - 1)];
    }
    std::string Row(int row) const {
      std::string s;
      for (int c = 1; c <= platform::kScreenCols; ++c)
        s.push_back(static_cast<char>(At(c, row).ch));
      return s;
    }
  };
  bool record = false;
  std::vector<Shot> shots;
};

struct PacketFixture {
  PacketFixture() {
    station.config.SpotMarker = "DX de";
    station.config.SpotFreqWord = 4;
    station.config.SpotCallWord = 5;
    station.config.SpotRule = 'S';
    station.config.SpotConfirmedRule = "N";
    for (auto& a : station.config.SpotAlerts) a = "Y";
    PacketOf(station).world = &world;
  }
  PacketState& packet() { return PacketOf(station); }
  void Feed(const std::string& bytes);  // PacketReceiveByte for each byte

  platform::FakeClock clock;
  RecordingConsole console{clock};
  platform::FakeTickSource ticks{clock};
  platform::FakeSpeaker speaker{clock};
  platform::PosixFileSystem fs;
  Station station{platform::PlatformSeams{console, clock, ticks, speaker, fs}};
  FakeSpotWorld world;
};

}  // namespace mx::testing
