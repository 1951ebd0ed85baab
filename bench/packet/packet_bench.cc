// How fast the TNC stream is taken: a cluster stream (spot lines, duplicates, other traffic)
// through the line building, the scroll-back, the spot parser and the packet area, byte by
// byte as PacketIdle takes them. A 9600 bit/s link delivers about 960 bytes a second; the
// figure to read is bytes per second against that.
#include <benchmark/benchmark.h>

#include <string>

#include "config/config_record.h"
#include "packet/packet_state.h"
#include "packet/packet_stream.h"
#include "packet/spot_rules.h"
#include "platform/clock.h"
#include "platform/fake_console.h"
#include "platform/file_system.h"
#include "platform/speaker.h"
#include "platform/tick_source.h"
#include "radio/band_mode.h"
#include "station/station.h"

namespace {

// Every call is a country with an empty tally, so every new spot is listed (and would chime;
// the chime is off so the figure is the stream's own work).
class AllNeededWorld : public mx::SpotWorld {
 public:
  void BandAndMode(const std::string& digits, int* band, std::string* mode) override {
    mx::SpotBand b = mx::SpotBandAndMode(digits);
    *band = b.band;
    *mode = b.mode;
  }
  int ResolveSilent(const std::string&) override { return 100; }
  bool ReadTally(int, mx::SpotTally* tally) override {
    tally->fill(0);
    return true;
  }
};

std::string Stream() {
  std::string s;
  for (int i = 0; i < 200; ++i) {
    std::string line = "DX de W3LPL:     14025.0  JA" + std::to_string(i) + "X";
    line.resize(70, ' ');
    s += line + "1234Z\r\n";
    if (i % 3 == 0) s += line + "1234Z\r\n";  // a duplicate
    s += "WWV de VE7CC <18>:   SFI=70, A=5, K=1, No Storms -> No Storms\r\n";
  }
  return s;
}

void BM_PacketStream(benchmark::State& state) {
  mx::platform::FakeClock clock;
  mx::platform::FakeConsole console(clock);
  mx::platform::FakeTickSource ticks(clock);
  mx::platform::FakeSpeaker speaker(clock);
  mx::platform::PosixFileSystem fs;
  mx::Station station(mx::platform::PlatformSeams{console, clock, ticks, speaker, fs});
  AllNeededWorld world;
  mx::PacketState& p = mx::PacketOf(station);
  p.world = &world;
  p.chime_on = false;
  station.config.SpotMarker = "DX de";
  station.config.SpotFreqWord = 4;
  station.config.SpotCallWord = 5;
  station.config.SpotRule = 'S';
  station.config.SpotConfirmedRule = "N";
  station.entry.packet_display_on = state.range(0) != 0;
  const std::string stream = Stream();
  for (auto _ : state) {
    for (char c : stream) mx::PacketReceiveByte(station, static_cast<uint8_t>(c));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_PacketStream)->Arg(0)->Arg(1)->ArgName("display");

}  // namespace

BENCHMARK_MAIN();
