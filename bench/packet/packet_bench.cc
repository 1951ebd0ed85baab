// How fast the TNC stream is taken.
//  - BM_PacketStream: the stream's own work (line building, scroll-back, spot parser, packet
//    area), byte by byte as PacketIdle takes them.
//  - BM_ReceiveThroughKeyWait: what the running program does. A TNC on a pseudo-terminal sends
//    needed spots at a set rate into the real packet port (its receiver and 1 024-byte ring);
//    the field editor's key wait (the program's own KeyWaits and idle duties, on a terminal
//    console over a second pseudo-terminal, the real clock and tick source) takes them, with
//    the chime on or off. Counters: lines lost, bytes the full ring discarded, and the time
//    from a line's CR leaving the TNC to the line being taken (mean and worst).
// A 9600 bit/s link delivers about 960 bytes a second.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/idle.h"
#include "app/station_duties.h"
#include "config/config_record.h"
#include "packet/packet_state.h"
#include "packet/packet_stream.h"
#include "packet/spot_rules.h"
#include "packet/tnc_setup.h"
#include "platform/clock.h"
#include "platform/fake_console.h"
#include "platform/file_system.h"
#include "platform/serial_device.h"
#include "platform/speaker.h"
#include "platform/terminal_console.h"
#include "platform/tick_source.h"
#include "platform/tone_schedule.h"
#include "radio/band_mode.h"
#include "serial/serial_port.h"
#include "station/station.h"

namespace {

using Clock = std::chrono::steady_clock;

// Every call is a country with an empty tally, so every new spot is listed (and chimes when
// the chime is on).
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

void ConfigureSpots(mx::Station& station, AllNeededWorld* world) {
  mx::PacketOf(station).world = world;
  station.config.SpotMarker = "DX de";
  station.config.SpotFreqWord = 4;
  station.config.SpotCallWord = 5;
  station.config.SpotRule = 'S';
  station.config.SpotConfirmedRule = "N";
  for (auto& a : station.config.SpotAlerts) a = "Y";
}

std::string SpotLine(int i) {
  std::string line = "DX de W3LPL:     14025.0  JA" + std::to_string(i) + "X";
  line.resize(70, ' ');
  return line + "1234Z";
}

std::string Stream() {
  std::string s;
  for (int i = 0; i < 200; ++i) {
    std::string line = SpotLine(i);
    s += line + "\r\n";
    if (i % 3 == 0) s += line + "\r\n";  // a duplicate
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
  ConfigureSpots(station, &world);
  mx::PacketOf(station).chime_on = false;  // the figure is the stream's own work
  station.entry.packet_display_on = state.range(0) != 0;
  const std::string stream = Stream();
  for (auto _ : state) {
    for (char c : stream) mx::PacketReceiveByte(station, static_cast<uint8_t>(c));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_PacketStream)->Arg(0)->Arg(1)->ArgName("display");

// Drains what the console draws, so the terminal never blocks it.
class TerminalPeer {
 public:
  TerminalPeer() {
    if (!mx::platform::PtyPair::Open(&pty_).ok()) std::abort();
    reader_ = std::thread([this] {
      char buf[4096];
      while (!stop_) {
        pollfd p{pty_->Master(), POLLIN, 0};
        if (poll(&p, 1, 5) > 0 && ::read(pty_->Master(), buf, sizeof buf) <= 0) break;
      }
    });
  }
  ~TerminalPeer() {
    stop_ = true;
    reader_.join();
  }
  const std::string& Path() const { return pty_->SlavePath(); }
  void Type(char c) { (void)!::write(pty_->Master(), &c, 1); }

 private:
  std::unique_ptr<mx::platform::PtyPair> pty_;
  std::atomic<bool> stop_{false};
  std::thread reader_;
};

// The idle duties of the program, noting when each spot line has been taken.
class TimedDuties : public mx::app::StationDuties {
 public:
  TimedDuties(mx::Station& station, std::vector<Clock::time_point>* taken)
      : StationDuties(station), station_(station), taken_(taken) {}
  void PacketIdle() override {
    mx::ScrollBack& h = mx::PacketOf(station_).history;
    int before = h.Index();
    StationDuties::PacketIdle();
    if (h.Index() == before) return;
    const std::string& line = h.Newest(0);
    size_t at = line.find(" JA");
    if (at == std::string::npos) return;
    size_t i = static_cast<size_t>(std::atoi(line.c_str() + at + 3));
    if (i < taken_->size() && (*taken_)[i] == Clock::time_point{}) (*taken_)[i] = Clock::now();
  }

 private:
  mx::Station& station_;
  std::vector<Clock::time_point>* taken_;
};

// args: bytes per second, chime on.
void BM_ReceiveThroughKeyWait(benchmark::State& state) {
  const int rate = static_cast<int>(state.range(0));
  const bool chime = state.range(1) != 0;
  constexpr int kLines = 60;
  TerminalPeer terminal;
  std::unique_ptr<mx::platform::PtyPair> tnc;
  if (!mx::platform::PtyPair::Open(&tnc).ok()) return state.SkipWithError("no pty");
  mx::Status status;
  mx::platform::TerminalConsole::Options options;
  options.tty_path = terminal.Path();
  options.term_type = "xterm-256color";
  auto console = mx::platform::TerminalConsole::Open(&status, options);
  if (!console) return state.SkipWithError(status.message().c_str());
  mx::platform::RealClock clock;
  mx::platform::RealTickSource ticks;
  mx::platform::TerminalSpeaker speaker(*console);
  mx::platform::PosixFileSystem fs;
  mx::Station station({*console, clock, ticks, speaker, fs});
  AllNeededWorld world;
  ConfigureSpots(station, &world);
  station.config.TncEnabled = 1;
  station.config.TncPort = 2;
  std::string path = tnc->SlavePath();
  station.packet_port = std::make_shared<mx::drivers::SerialPort>(mx::drivers::kPacketReceiveSize,
                                                                  [path](int) { return path; });
  mx::PacketOf(station).set_up_sent = true;
  if (!mx::StartPacket(station, false)) return state.SkipWithError("packet port");
  mx::PacketOf(station).chime_on = chime;
  station.entry.packet_display_on = true;
  station.entry.autopilot = true;
  station.entry.idle_threshold = 800;

  double lost = 0, discarded = 0, mean_ms = 0, worst_ms = 0;
  for (auto _ : state) {
    std::vector<Clock::time_point> sent(kLines), taken(kLines);
    TimedDuties duties(station, &taken);
    mx::app::KeyWaits waits(station, duties);
    uint64_t discarded_before = station.packet_port->BytesDiscarded();
    std::thread link([&] {
      auto start = Clock::now();
      size_t bytes = 0;
      for (int i = 0; i < kLines; ++i) {
        std::string line = SpotLine(i) + "\r\n";
        for (char c : line) {
          // The link's pace: byte n leaves at n / rate seconds.
          std::this_thread::sleep_until(start + std::chrono::microseconds(bytes * 1000000 / rate));
          (void)!::write(tnc->Master(), &c, 1);
          ++bytes;
          if (c == '\r') sent[static_cast<size_t>(i)] = Clock::now();
        }
      }
      // Until everything sent was taken (or a second of silence), then a key ends the wait.
      auto quiet = Clock::now();
      while (!station.packet_port->ReceiveEmpty() || Clock::now() - quiet < std::chrono::seconds(1))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      terminal.Type('x');
    });
    waits.IdleRead().WaitKey();
    link.join();
    station.tones->Silence();
    int got = 0;
    double sum = 0, worst = 0;
    for (int i = 0; i < kLines; ++i) {
      if (taken[static_cast<size_t>(i)] == Clock::time_point{}) continue;
      ++got;
      double ms = std::chrono::duration<double, std::milli>(taken[static_cast<size_t>(i)] -
                                                            sent[static_cast<size_t>(i)])
                      .count();
      sum += ms;
      worst = std::max(worst, ms);
    }
    lost = kLines - got;
    discarded = static_cast<double>(station.packet_port->BytesDiscarded() - discarded_before);
    mean_ms = got ? sum / got : 0;
    worst_ms = worst;
  }
  state.counters["lines_lost"] = lost;
  state.counters["bytes_discarded"] = discarded;
  state.counters["cr_to_taken_ms"] = mean_ms;
  state.counters["worst_ms"] = worst_ms;
  mx::ClosePacket(station);
  station.windows.reset();
  console->Close();
}
BENCHMARK(BM_ReceiveThroughKeyWait)
    ->ArgsProduct({{960, 9600}, {1, 0}})
    ->ArgNames({"bytes_per_s", "chime"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
