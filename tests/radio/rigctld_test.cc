// Radio family Y against Hamlib's own rigctld (Debian's libhamlib-utils) with its dummy rig,
// started by the test on a free port: reading, tuning, spot-style tune and back, and the
// daemon stopped and started again mid-run. A scripted in-memory daemon covers what the real
// one will not do on cue: refusing, staying silent, dropping the line, answering an error.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "eventually.h"
#include "platform/clock.h"
#include "platform/fake_console.h"
#include "platform/fake_network.h"
#include "platform/file_system.h"
#include "platform/network.h"
#include "platform/speaker.h"
#include "platform/tick_source.h"
#include "radio/band_mode.h"
#include "radio/radio_control.h"
#include "radio/radio_family.h"
#include "radio/radio_state.h"
#include "radio/rigctld_link.h"
#include "station/station.h"

extern char** environ;

namespace mx {
namespace {

// A free port below the ephemeral range: a connect to a port of that range on which nobody
// listens yet can connect to itself, which would pass for the daemon.
int FreeTcpPort() {
  std::random_device seed;
  std::mt19937 rng(seed());
  for (;;) {
    const int port = 20000 + static_cast<int>(rng() % 12000);
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sa.sin_port = htons(static_cast<uint16_t>(port));
    const bool free = bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
    close(fd);
    if (free) return port;
  }
}

// rigctld -m 1 (the dummy rig) on 127.0.0.1:port while it lives.
class Rigctld {
 public:
  explicit Rigctld(int port) : port_(port) {}
  ~Rigctld() { Stop(); }
  // False when the program is not installed (the suite fails then, it never skips).
  bool Start() {
    std::string p = std::to_string(port_);
    const char* argv[] = {"rigctld", "-m", "1", "-T", "127.0.0.1", "-t", p.c_str(), nullptr};
    if (posix_spawnp(&pid_, "rigctld", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
      return pid_ = -1, false;
    platform::PosixNetwork net;
    return testing::Eventually([&] {
      auto s = net.NewStream();
      return s->Connect("127.0.0.1", port_, 100).ok();
    });
  }
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  int port_;
  pid_t pid_ = -1;
};

class RigctldFamily : public ::testing::Test {
 protected:
  void Configure(platform::Network& net, const std::string& host, int port) {
    station.network = &net;
    station.settings.rigctld_host = host;
    station.settings.rigctld_port = port;
    station.config.RadioEnabled = 1;
    station.config.RadioFamily = "Y";
    station.config.DigitalModePref = "P";
  }
  int64_t Ms() { return clock.MonotonicMs(); }

  platform::FakeClock fake_clock;
  platform::FakeConsole console{fake_clock};
  platform::RealClock clock;
  platform::FakeTickSource ticks{fake_clock};
  platform::FakeSpeaker speaker{fake_clock};
  platform::PosixFileSystem fs;
  platform::FakeNetwork fake_net;  // outlives the station's connection to it
  Station station{platform::PlatformSeams{console, clock, ticks, speaker, fs}};
};

TEST_F(RigctldFamily, TheRealDaemonReadsTunesAndSurvivesBeingStopped) {
  const int port = FreeTcpPort();
  Rigctld daemon(port);
  ASSERT_TRUE(daemon.Start()) << "rigctld is needed: apt-get install libhamlib-utils";
  platform::PosixNetwork net;
  Configure(net, "localhost", port);

  // The dummy rig starts on 145 MHz FM.
  ASSERT_TRUE(ReadRadio(station)) << RigctldLastError(station);
  EXPECT_EQ(station.contact.Freq(), "145.00");
  EXPECT_EQ(station.contact.Band(), "144");
  EXPECT_EQ(station.contact.Mode(), "FM ");

  // Tuned as a spot is, then read back; the data mode reads as the preference's.
  EXPECT_TRUE(TuneRadio(station, "00014074000", "USB"));
  EXPECT_EQ(station.contact.Freq(), "14.074");
  ASSERT_TRUE(
      ReadRadio(station, station.contact, &RadioStateOf(station).remembered_frequency, true));
  EXPECT_EQ(RadioStateOf(station).remembered_frequency, "00014074000");
  EXPECT_EQ(RadioStateOf(station).modes.remembered_mode, "USB");
  EXPECT_EQ(station.contact.Mode(), "SSB");
  EXPECT_TRUE(SetRadioMode(station, "PKT"));
  ASSERT_TRUE(ReadRadio(station));
  EXPECT_EQ(station.contact.Mode(), "PKT");

  // The daemon goes away mid-run: readings fail within the radio's limit, never hang, and
  // the radio stays on; the periodic poll then leaves the daemon alone for a while.
  daemon.Stop();
  station.contact.SetFreq("7.0400");
  int64_t start = Ms();
  EXPECT_FALSE(ReadRadio(station));
  EXPECT_FALSE(ReadRadio(station));
  EXPECT_LT(Ms() - start, 1000);
  EXPECT_EQ(station.contact.Freq(), "7.0400");
  EXPECT_TRUE(station.config.RadioEnabled);
  EXPECT_FALSE(PeriodicRadioPoll(station));

  // Back again (a fresh dummy rig, on 145 MHz): the next reading connects anew.
  ASSERT_TRUE(daemon.Start());
  ASSERT_TRUE(ReadRadio(station));
  EXPECT_EQ(station.contact.Freq(), "145.00");
  CloseRadio(station);
  EXPECT_FALSE(station.entry.radio_port_open);
}

// A daemon as scripted here answers f, m, F and M like rigctld with a radio on 7.074 USB.
platform::FakeNetwork::Peer RigPeer(std::string* freq, std::string* mode) {
  platform::FakeNetwork::Peer p;
  p.answer = [freq, mode](const std::string& line) -> std::string {
    if (line == "f") return *freq + "\n";
    if (line == "m") return *mode + "\n2400\n";
    if (line.rfind("F ", 0) == 0) return *freq = line.substr(2), "RPRT 0\n";
    if (line.rfind("M ", 0) == 0) return "RPRT -1\n";  // the radio refuses every mode
    return "RPRT -4\n";
  };
  return p;
}

TEST_F(RigctldFamily, ADaemonThatIsDownSilentOrGoneFailsEveryUseAndComesBack) {
  platform::FakeNetwork& net = fake_net;
  std::string freq = "7074000", mode = "USB";
  Configure(net, "shack", 4532);

  net.SetPeer("shack", 4532, {true, nullptr});  // down
  EXPECT_FALSE(ReadRadio(station));
  EXPECT_FALSE(SetRadioFrequency(station, "00014025000"));
  EXPECT_EQ(net.Connects("shack", 4532), 0);
  EXPECT_TRUE(station.config.RadioEnabled) << "a daemon that is down is no missing port";

  net.SetPeer("shack", 4532, {});  // up, but it never answers
  EXPECT_FALSE(ReadRadio(station));
  EXPECT_EQ(net.Sent("shack", 4532), "f\n");

  net.SetPeer("shack", 4532, RigPeer(&freq, &mode));
  ASSERT_TRUE(ReadRadio(station));
  EXPECT_EQ(station.contact.Freq(), "7.0740");
  EXPECT_EQ(station.contact.Mode(), "SSB");
  EXPECT_TRUE(SetRadioFrequency(station, "00014025000"));
  EXPECT_EQ(freq, "14025000");
  EXPECT_FALSE(SetRadioMode(station, "CW ")) << "RPRT -1 is a refusal";

  int connects = net.Connects("shack", 4532);
  net.Drop("shack", 4532);
  EXPECT_FALSE(ReadRadio(station));
  ASSERT_TRUE(ReadRadio(station));  // connected again
  EXPECT_EQ(net.Connects("shack", 4532), connects + 1);
  EXPECT_EQ(station.contact.Freq(), "14.025");
}

TEST(RigctldProtocol, RepliesAndCommands) {
  struct Case {
    const char* reply;
    std::optional<std::string> digits;
  } cases[] = {
      {"14074000\n", "00014074000"},
      {"145000000.000000\n", "00145000000"},
      {"1840000\r\n", "00001840000"},
      {"RPRT -11\n", std::nullopt},
      {"\n", std::nullopt},
      {"123456789012\n", std::nullopt},
      {"14074000.5x\n", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(RigctldFrequencyDigits(c.reply), c.digits) << c.reply;
  EXPECT_EQ(RigctldFrequencyCommand("00014074000"), "F 14074000\n");
  EXPECT_EQ(RigctldFrequencyCommand("00000000000"), "F 0\n");
  EXPECT_EQ(RigctldModeCommand(*EncodeRadioMode('Y', "CW ")), "M CW 0\n");
  EXPECT_EQ(RigctldModeCommand(*EncodeRadioMode('Y', "PKT")), "M PKTUSB 0\n");
  EXPECT_EQ(RigctldModeCode("PKTUSB\n2400\n"), 11);
  EXPECT_EQ(RigctldModeCode("XYZ\n0\n"), std::nullopt);
  EXPECT_EQ(RigctldResult("RPRT 0\n"), true);
  EXPECT_EQ(RigctldResult("RPRT -1\n"), false);
  EXPECT_EQ(RigctldResult("14074000\n"), std::nullopt);
  EXPECT_TRUE(RigctldAnswerComplete("RPRT -11\n", 2));  // an error ends any answer
  EXPECT_FALSE(RigctldAnswerComplete("USB\n", 2));
  EXPECT_TRUE(RigctldAnswerComplete("USB\n2400\n", 2));
}

}  // namespace
}  // namespace mx
