// Fuzz entry for the TNC stream and the spot parser: the input's first four bytes choose the
// spot settings (call and frequency word numbers, rule, confirmation rule, display on), the
// rest is played byte by byte into the stream as PacketIdle does, and also cut at line feeds
// and given raw to the spot parser. Checked on every input:
//  - the line being built and every scroll-back line hold only printable ASCII, at most 78;
//  - the packet area of the screen holds only printable characters and nothing outside it
//    changes;
//  - the spot list holds at most 50 entries of exactly 40 characters, no two with the same
//    call and frequency, each with a call of at most 11 characters and a frequency that
//    converts to 11 digits;
//  - the whole input read as TNCSETUP.INI gives at least one command, each of at most 255
//    characters with no line end in it, and never more commands than line ends plus one.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_record.h"
#include "packet/packet_state.h"
#include "packet/packet_stream.h"
#include "packet/spot_rules.h"
#include "packet/spot_text.h"
#include "packet/tnc_setup.h"
#include "platform/clock.h"
#include "platform/fake_console.h"
#include "platform/file_system.h"
#include "platform/speaker.h"
#include "platform/tick_source.h"
#include "radio/band_mode.h"
#include "station/station.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "packet fuzz: %s\n", what);
    std::abort();
  }
}

bool Printable(const std::string& s) {
  for (char c : s) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

// Countries from a hash of the call (some outside 1..499, some unreadable), tallies from it.
class HashWorld : public mx::SpotWorld {
 public:
  void BandAndMode(const std::string& digits, int* band, std::string* mode) override {
    mx::SpotBand b = mx::SpotBandAndMode(digits);
    *band = b.band;
    *mode = b.mode;
  }
  int ResolveSilent(const std::string& call) override {
    return static_cast<int>(std::hash<std::string>{}(call) % 600);
  }
  bool ReadTally(int country, mx::SpotTally* tally) override {
    if (country % 7 == 0) return false;
    for (size_t i = 0; i < tally->size(); ++i)
      (*tally)[i] = static_cast<uint8_t>((country * 31 + i) % 3 == 0);
    return true;
  }
};

void CheckState(mx::Station& station, const mx::platform::CellGrid& before) {
  mx::PacketState& p = mx::PacketOf(station);
  Check(p.line.Current().size() < 78 && Printable(p.line.Current()), "current line");
  for (int slot = 1; slot <= mx::ScrollBack::kSlots; ++slot) {
    const std::string& l = p.history.Slot(slot);
    Check(l.size() == 78 && Printable(l), "scroll-back line");
  }
  auto& screen = station.platform.console.Screen();
  mx::platform::CellGrid now = screen.Snapshot();
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      size_t i = static_cast<size_t>((row - 1) * 80 + col - 1);
      bool in_area = row >= 8 && row <= 15 && col >= 2 && col <= 79;
      if (in_area) {
        Check(now[i].ch >= 0x20 && now[i].ch <= 0x7E, "packet area character");
        Check(now[i].attr == before[i].attr, "packet area colour");
      } else {
        Check(now[i] == before[i], "cell outside the packet area");
      }
    }
  }
  const mx::SpotList& spots = p.spots;
  Check(spots.Count() >= 0 && spots.Count() <= 50, "spot count");
  std::set<std::pair<std::string, std::string>> keys;
  for (const std::string& e : spots.OldestFirst()) {
    Check(e.size() == 40, "entry width");
    std::string call(mx::SpotWord(e, 1)), freq(mx::SpotWord(e, 2));
    Check(call.size() <= 11, "call width");
    Check(mx::SpotFrequencyDigits(freq).has_value(), "entry frequency");
    Check(keys.insert({call, freq}).second, "duplicate entry");
  }
}

void CheckSetupFile(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines = mx::TncSetupLines(text);
  size_t ends = 0;
  for (char ch : text) ends += ch == '\r' || ch == '\n';
  Check(!lines.empty() && lines.size() <= ends + 1, "command count");
  for (const std::string& l : lines) {
    Check(l.size() <= mx::kTncSetupLineMax, "command length");
    Check(l.find_first_of("\r\n") == std::string::npos, "line end in a command");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckSetupFile(data, size);
  if (size < 4) return 0;
  mx::platform::FakeClock clock;
  mx::platform::FakeConsole console(clock);
  mx::platform::FakeTickSource ticks(clock);
  mx::platform::FakeSpeaker speaker(clock);
  mx::platform::PosixFileSystem fs;
  mx::Station station(mx::platform::PlatformSeams{console, clock, ticks, speaker, fs});
  HashWorld world;
  mx::PacketOf(station).world = &world;
  mx::ConfigRecord& c = station.config;
  c.SpotMarker = "DX de";
  c.SpotCallWord = data[0] % 8;
  c.SpotFreqWord = data[1] % 8;
  c.SpotRule = static_cast<uint8_t>("DXBMSQ"[data[2] % 6]);
  c.SpotConfirmedRule = (data[3] & 3) == 0 ? "Y" : (data[3] & 3) == 1 ? "N" : "";
  for (size_t i = 0; i < c.SpotAlerts.size(); ++i)
    c.SpotAlerts[i] = (data[2] >> (i % 8)) & 1 ? "N" : "Y";
  station.entry.packet_display_on = (data[3] & 4) != 0;
  console.Screen().Fill(2, 8, 78, 8, {' ', 0x1E});
  mx::platform::CellGrid before = console.Screen().Snapshot();

  std::string raw;
  for (size_t i = 4; i < size; ++i) {
    mx::PacketReceiveByte(station, data[i]);
    if (data[i] == '\n') {
      mx::ParseSpot(station, raw);
      raw.clear();
    } else {
      raw.push_back(static_cast<char>(data[i]));
    }
  }
  mx::ParseSpot(station, raw);
  CheckState(station, before);
  return 0;
}
