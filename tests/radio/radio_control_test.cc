// ReadRadio, the setting frames and auto-information over a real pty, against a peer per
// family. The station runs on the real clock (the limits are real times); each test is
// bounded by the 400 ms first-byte limit at most a few times.
#include "radio/radio_control.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <thread>

#include "eventually.h"
#include "platform/clock.h"
#include "platform/fake_console.h"
#include "platform/file_system.h"
#include "platform/speaker.h"
#include "platform/tick_source.h"
#include "radio/radio_state.h"
#include "radio_peer.h"
#include "serial/serial_port.h"
#include "station/station.h"
#include "windows/window_stack.h"

namespace mx {
namespace {

using testing::B;
using testing::RadioPeer;

struct FamilyCase;

class RadioControlTest : public ::testing::Test {
 protected:
  // The command delay: families V and W take the radio's answers within it, and the peer is
  // a thread that a loaded machine (the sanitizers, tests in parallel) may not run for tens of
  // milliseconds.
  static constexpr int kDelayMs = 150;
  void Configure(const char* family, uint8_t terminator = 0xFD) {
    peer.Attach(station, family, kDelayMs, terminator);
    station.config.DigitalModePref = "P";
  }
  // The entry as a failed reading must leave it.
  void Prefill() {
    station.contact.SetFreq("3.5050");
    station.contact.SetBand("80 ");
    station.contact.SetMode("CW ");
  }
  void ExpectUntouched() {
    EXPECT_EQ(station.contact.Freq(), "3.5050");
    EXPECT_EQ(station.contact.Band(), "80 ");
    EXPECT_EQ(station.contact.Mode(), "CW ");
  }
  int64_t Ms() { return clock.MonotonicMs(); }
  // The radio of one family case, its port to be opened by the next reading.
  void UseFamily(const FamilyCase& fc);

  platform::FakeClock fake_clock;
  platform::FakeConsole console{fake_clock};
  platform::RealClock clock;
  platform::FakeTickSource ticks{fake_clock};
  platform::FakeSpeaker speaker{fake_clock};
  platform::PosixFileSystem fs;
  RadioPeer peer;
  Station station{platform::PlatformSeams{console, clock, ticks, speaker, fs}};
};

struct FamilyCase {
  const char* family;
  bool variant;
  std::function<RadioPeer::Responder()> make_peer;
  std::string request;   // what a reading sends
  std::string mode;      // the mode read
  std::string set_freq;  // what SetRadioFrequency("00007025500") sends
  std::string set_lsb;   // what SetRadioMode("LSB") sends
};

void RadioControlTest::UseFamily(const FamilyCase& fc) {
  Configure(fc.family, fc.family[0] == 'C' ? ';' : 0xFD);
  station.config.RadioVariant = fc.variant;
  station.entry.radio_port_open = false;
  peer.SetResponder(fc.make_peer());
}

std::string Vw(char family, std::initializer_list<std::string> middle) {
  std::string open = B({0, 0, 0, 0, 0}), close = B({0, 0, 0, 0, 0x0B});
  std::string s = open + close;
  for (const std::string& m : middle) s += m + close;
  s += (family == 'V' ? B({0, 0, 0, 1, 0}) : open) + close;  // resynchronisation
  return s;
}

std::vector<FamilyCase> Families() {
  using namespace testing;
  const std::string f14 = "00014025000";
  std::string vw_freq_v = Vw('V', {B({0x50, 0x25, 0x70, 0x00, 0x08})});
  std::string vw_freq_w =
      Vw('W', {B({0x50, 0x25, 0x70, 0x00, 0x08})}) + B({0x50, 0x25, 0x70, 0x00, 0x08});
  return {
      {"A", false, [=] { return SingleBytePeer(f14, 0x04); }, B({0x5C}), "SSB", "7W0255@",
       B({0x4E})},
      {"C", false, [=] { return TextPeer(f14, '3'); }, "IF;", "CW ", "FA00007025500;", "MD1;"},
      {"D", false, [=] { return AddressedPeer(0x1E, f14, 0x03); },
       B({0xFE, 0xFE, 0x1E, 0xE0, 0x03, 0xFD, 0xFE, 0xFE, 0x1E, 0xE0, 0x04, 0xFD}), "CW ",
       B({0xFE, 0xFE, 0x1E, 0xE0, 0x05, 0x00, 0x55, 0x02, 0x07, 0xFD}),
       B({0xFE, 0xFE, 0x1E, 0xE0, 0x06, 0x00, 0xFD})},
      {"S", false, [=] { return AddressedPeer(0x28, f14, 0x04); },
       B({0xFE, 0xFE, 0x28, 0xE0, 0x03, 0xFD, 0xFE, 0xFE, 0x28, 0xE0, 0x04, 0xFD}), "PKT",
       B({0xFE, 0xFE, 0x28, 0xE0, 0x05, 0x00, 0x55, 0x02, 0x07, 0xFD}),
       B({0xFE, 0xFE, 0x28, 0xE0, 0x06, 0x00, 0xFD})},
      {"T", false, [=] { return StatusTPeer(f14, 0x02, false); }, B({0, 0, 0, 0, 0x10}), "CW ",
       B({0x50, 0x25, 0x70, 0x00, 0x0A}), B({0, 0, 0, 0, 0x0C})},
      {"T", true, [=] { return StatusTPeer(f14, 0x04, true); }, B({0, 0, 0, 2, 0x10}), "FM ",
       B({0x50, 0x25, 0x70, 0x00, 0x0A}), B({0, 0, 0, 0, 0x0C})},
      {"U", false, [=] { return StatusUPeer(f14, 0x01); }, B({0, 0, 0, 0, 0x10}), "SSB",
       B({0x50, 0x25, 0x70, 0x00, 0x0A}), B({0, 0, 0, 0, 0x0C})},
      {"V", false, [=] { return EchoPeer('V', f14, 0x03); }, Vw('V', {}), "AM ", vw_freq_v,
       Vw('V', {B({0, 0, 0, 0x10, 0x0A})})},
      {"W", false, [=] { return EchoPeer('W', f14, 0x07); }, Vw('W', {}), "FM ", vw_freq_w,
       Vw('W', {B({0, 0, 0, 0x10, 0x0A})})},
      {"X", false, [=] { return ShortStatusPeer(f14, 0x04); }, B({0, 0, 0, 0, 0x10}), "CW ", "",
       B({0, 0, 0, 0x10, 0x0C})},
  };
}

TEST_F(RadioControlTest, EachFamilyReadsAndSetsWithItsFrames) {
  for (const FamilyCase& fc : Families()) {
    SCOPED_TRACE(std::string("family ") + fc.family + (fc.variant ? " variant" : ""));
    UseFamily(fc);
    peer.ClearReceived();

    std::string digits;
    ASSERT_TRUE(ReadRadio(station, station.contact, &digits, false));
    EXPECT_EQ(digits, "00014025000");
    EXPECT_EQ(station.contact.Freq(), "14.025");
    EXPECT_EQ(station.contact.Band(), "20 ");
    EXPECT_EQ(station.contact.Mode(), fc.mode);
    EXPECT_EQ(peer.ReceivedAtLeast(fc.request.size()), fc.request);

    peer.ClearReceived();
    SetRadioFrequency(station, "00007025500");
    EXPECT_EQ(peer.ReceivedAtLeast(fc.set_freq.size()), fc.set_freq);
    EXPECT_EQ(station.contact.Freq(), "7.0255");
    EXPECT_EQ(station.contact.Band(), "40 ");

    peer.ClearReceived();
    SetRadioMode(station, "LSB");
    EXPECT_EQ(peer.ReceivedAtLeast(fc.set_lsb.size()), fc.set_lsb);
    EXPECT_EQ(station.contact.Mode(), "SSB");
    EXPECT_EQ(RadioStateOf(station).modes.last_mode_set, "LSB");
    CloseRadio(station);
    EXPECT_FALSE(station.entry.radio_port_open);
  }
}

TEST_F(RadioControlTest, UncontrolledRadioSucceedsAndChangesNothing) {
  Configure("B");
  Prefill();
  std::string digits = "unchanged";
  EXPECT_TRUE(ReadRadio(station, station.contact, &digits, false));
  ExpectUntouched();
  EXPECT_EQ(digits, "unchanged");
  SetRadioMode(station, "USB");
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(peer.Received(), "");
}

TEST_F(RadioControlTest, ReadingAt19200IsNotCutShort) {
  Configure("C", ';');
  station.config.RadioBaud = 19200;
  peer.SetResponder(testing::TextPeer("00021200000", '2'));
  ASSERT_TRUE(ReadRadio(station));
  EXPECT_EQ(station.contact.Freq(), "21.200");
  EXPECT_EQ(station.contact.Band(), "15 ");
  EXPECT_EQ(station.contact.Mode(), "SSB");
  EXPECT_EQ(RadioStateOf(station).last_digits, "00021200000");
}

TEST_F(RadioControlTest, CivReadsThroughEchoingAndSilentInterfaces) {
  struct Case {
    bool echo;
    int freq_bytes;
    int address;  // 0: the family letter's
    const char* radio_digits;
    const char *freq, *band;
  } cases[] = {
      {true, 4, 0, "00014025000", "14.025", "20 "},      // a two-wire bus, an older radio
      {false, 4, 0, "00014025000", "14.025", "20 "},     // the same radio on a USB port
      {false, 5, 0x94, "00007074000", "7.0740", "40 "},  // an IC-7300 on its USB port
      {true, 5, 0xA2, "00144174000", "144.17", "144"},   // an IC-9700 on 2 m, bus echoing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.echo ? "echo" : "no echo") + " " + std::to_string(c.freq_bytes));
    Configure("D");
    station.settings.civ_address = c.address;
    RadioStateOf(station) = RadioState{};
    peer.SetResponder(testing::AddressedPeer(c.address ? c.address : 0x1E, c.radio_digits, 0x03,
                                             c.echo, c.freq_bytes));
    ASSERT_TRUE(ReadRadio(station));
    EXPECT_EQ(station.contact.Freq(), c.freq);
    EXPECT_EQ(station.contact.Band(), c.band);
    EXPECT_EQ(station.contact.Mode(), "CW ");
    EXPECT_EQ(RadioStateOf(station).civ_echo,
              c.echo ? RadioState::CivEcho::kEchoes : RadioState::CivEcho::kSilent);
    // Tuning goes in the frequency's own length, to the same address.
    peer.ClearReceived();
    EXPECT_TRUE(SetRadioFrequency(station, "00014074000"));
    std::string sent = peer.ReceivedAtLeast(c.freq_bytes == 5 ? 11 : 10);
    EXPECT_EQ(sent.substr(0, 5), B({0xFE, 0xFE, c.address ? c.address : 0x1E, 0xE0, 0x05}));
    EXPECT_EQ(sent.size(), c.freq_bytes == 5 ? 11u : 10u);
    EXPECT_EQ(station.contact.Freq(), "14.074");
    CloseRadio(station);
  }
}

TEST_F(RadioControlTest, CivRefusedOrUnansweredSettingsFailAndChangeNothing) {
  struct Case {
    const char* name;
    testing::RadioPeer::Responder peer;
  } cases[] = {
      {"FA", testing::AddressedPeer(0x1E, "00007040000", 0x00, false, 5, 0xFA)},
      {"silent", testing::FixedReplyPeer(0xFD, "")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Configure("D");
    peer.SetResponder(c.peer);
    Prefill();
    int64_t start = Ms();
    EXPECT_FALSE(SetRadioFrequency(station, "00014025000"));
    EXPECT_FALSE(SetRadioMode(station, "CW "));
    EXPECT_LT(Ms() - start, 2000);
    EXPECT_EQ(station.contact.Freq(), "3.5050");  // the contact keeps what it had
    EXPECT_FALSE(TuneRadio(station, "00014025000", "CW "));
    CloseRadio(station);
  }
}

TEST_F(RadioControlTest, RememberKeepsTheSideBandAndTuneSendsModeThenFrequency) {
  Configure("D");
  peer.SetResponder(testing::AddressedPeer(0x1E, "00007040000", 0x00));
  std::string digits;
  ASSERT_TRUE(ReadRadio(station, station.contact, &digits, true));
  EXPECT_EQ(station.contact.Mode(), "SSB");
  EXPECT_EQ(RadioStateOf(station).modes.remembered_mode, "LSB");
  peer.ClearReceived();
  int64_t start = Ms();
  TuneRadio(station, "00014025000", "CW ");
  EXPECT_GE(Ms() - start, 200);
  // Each set command waits for the radio's FB; the bus echo and the answers come back too.
  std::string sent = peer.ReceivedAtLeast(17);
  EXPECT_EQ(sent, B({0xFE, 0xFE, 0x1E, 0xE0, 0x06, 0x03, 0xFD, 0xFE, 0xFE, 0x1E, 0xE0, 0x05, 0x00,
                     0x50, 0x02, 0x14, 0xFD}));
  EXPECT_EQ(station.contact.Mode(), "CW ");
  EXPECT_EQ(station.contact.Freq(), "14.025");
  EXPECT_EQ(station.contact.Band(), "20 ");
}

TEST_F(RadioControlTest, AutoInformationSendsAi1AndCloseSendsAi0) {
  Configure("C", ';');
  station.config.RadioAutoInfo = 1;
  peer.SetResponder(testing::TextPeer("00014025000", '2'));
  ASSERT_TRUE(ReadRadio(station));
  EXPECT_EQ(peer.ReceivedAtLeast(7), "AI1;IF;");
  peer.ClearReceived();
  CloseRadio(station);
  EXPECT_EQ(peer.ReceivedAtLeast(4), "AI0;");
  EXPECT_FALSE(station.radio_port->IsOpen());
}

// A peer that misbehaves: the reading fails within its limit and leaves the entry alone.
TEST_F(RadioControlTest, MisbehavingPeersFailWithinTheLimit) {
  struct Case {
    const char* name;
    const char* family;
    int end;  // frame end the peer answers on (-1: every 5 bytes)
    std::string reply;
    int64_t max_ms;
  } cases[] = {
      {"silence", "C", ';', "", 1200},
      {"five bytes", "C", ';', "IF000", 1200},
      {"garbage", "C", ';', std::string(40, 'Z') + ";", 1200},
      {"garbage digits", "D", 0xFD,
       B({0xFE, 0xFE, 0x1E, 0xE0, 0x03, 0xFD, 0xFE, 0xFE, 0xE0, 0x1E, 0x03, 0xAA, 0xBB, 0xCC, 0xDD,
          0xFD}),
       2000},
      {"silent status", "T", -1, "", 1200},
      {"short status", "X", -1, B({1, 2, 3, 4, 5}), 1200},
      {"no band", "C", ';',
       "IF00004000000" + std::string(16, '0') + "2" + std::string(7, '0') + ";", 1200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Configure(c.family, c.family[0] == 'C' ? ';' : 0xFD);
    station.entry.radio_port_open = false;
    peer.SetResponder(testing::FixedReplyPeer(c.end, c.reply));
    Prefill();
    std::string digits = "kept";
    int64_t start = Ms();
    bool ok = ReadRadio(station, station.contact, &digits, false);
    EXPECT_FALSE(ok);
    EXPECT_LT(Ms() - start, c.max_ms);
    if (std::string(c.name) != "no band") {
      ExpectUntouched();
      EXPECT_EQ(digits, "kept");
    } else {
      EXPECT_EQ(station.contact.Band(), "???");  // a decoded reading stays written
    }
    CloseRadio(station);
  }
}

// A radio flooding the port while it is read: the reading fails within its limits. Once the
// flood has ended (the device holds its unread tail), the next reading works at once: the
// reading's flush drops the tail with the ring.
TEST_F(RadioControlTest, FloodFailsQuicklyAndTheNextReadingWorks) {
  for (const char* family : {"C", "D", "V"}) {
    SCOPED_TRACE(family);
    Configure(family, family[0] == 'C' ? ';' : 0xFD);
    station.entry.radio_port_open = false;
    peer.SetResponder(nullptr);
    Prefill();
    // Until every byte this family's port has sent has reached the radio: a frame still in
    // the pty when the responder changes would be taken as the start of the next reading's.
    const size_t heard_before = peer.Received().size();
    auto all_heard = [&] {
      return station.radio_port->WaitTransmitEmpty(2000) && testing::Eventually([&] {
               return peer.Received().size() - heard_before == station.radio_port->BytesSent();
             });
    };
    ASSERT_TRUE(OpenRadio(station));
    std::thread flood([&] { peer.Flood(std::string(100 * 1024, 'Z')); });
    int64_t start = Ms();
    EXPECT_FALSE(ReadRadio(station));
    EXPECT_LT(Ms() - start, 1500);
    ExpectUntouched();
    flood.join();
    ASSERT_TRUE(all_heard());
    peer.SetResponder(family[0] == 'C'   ? testing::TextPeer("00014025000", '3')
                      : family[0] == 'D' ? testing::AddressedPeer(0x1E, "00014025000", 0x03)
                                         : testing::EchoPeer('V', "00014025000", 0x03));
    EXPECT_TRUE(ReadRadio(station));
    EXPECT_EQ(station.contact.Freq(), "14.025");
    ASSERT_TRUE(all_heard());  // nothing of this family's on its way when the next one opens
    CloseRadio(station);
  }
}

// Replies larger than the radio port's ring (family W's 155-byte status), and every reply,
// arriving in one piece, as from a radio bridged over a network: all of it is read.
TEST_F(RadioControlTest, RepliesInOnePieceAreReadWhole) {
  peer.SetPieceSize(0);
  for (const FamilyCase& fc : Families()) {
    SCOPED_TRACE(std::string("family ") + fc.family + (fc.variant ? " variant" : ""));
    UseFamily(fc);
    std::string digits;
    ASSERT_TRUE(ReadRadio(station, station.contact, &digits, false));
    EXPECT_EQ(digits, "00014025000");
    EXPECT_EQ(station.contact.Mode(), fc.mode);
    CloseRadio(station);
  }
}

TEST_F(RadioControlTest, AutoInformationLinesUpdateTheEntry) {
  struct Case {
    const char* family;
    uint8_t terminator;
    std::string line;
    const char *freq, *band, *mode;
  } cases[] = {
      {"C", ';', "IF00021200000" + std::string(16, '0') + "3" + std::string(7, '0') + ";", "21.200",
       "15 ", "CW "},
      {"D", 0xFD, B({0xFE, 0xFE, 0xE0, 0x1E, 0x00, 0x00, 0x00, 0x25, 0x14, 0xFD}), "14.250", "20 ",
       "CW "},
      {"D", 0xFD, B({0xFE, 0xFE, 0xE0, 0x1E, 0x01, 0x05, 0x01, 0xFD}), "3.5050", "80 ", "FM "},
  };
  for (const Case& c : cases) {
    Configure(c.family, c.terminator);
    station.config.RadioAutoInfo = 1;
    station.entry.autopilot = true;
    station.entry.radio_port_open = false;
    peer.SetResponder(nullptr);
    ASSERT_TRUE(OpenRadio(station));
    Prefill();
    EXPECT_EQ(RadioWakeFd(station), station.radio_port->WakeFd());
    peer.Send(c.line.substr(0, 4));  // half a line changes nothing yet
    pollfd p{RadioWakeFd(station), POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 2000), 1);
    EXPECT_FALSE(RadioIdle(station));
    ExpectUntouched();
    peer.Send(c.line.substr(4));
    bool changed = false;
    for (int i = 0; i < 200 && !changed; ++i) {
      if (poll(&p, 1, 10) == 1) changed = RadioIdle(station);
    }
    EXPECT_TRUE(changed) << c.family;
    EXPECT_EQ(station.contact.Freq(), c.freq);
    EXPECT_EQ(station.contact.Band(), c.band);
    EXPECT_EQ(station.contact.Mode(), c.mode);
    CloseRadio(station);
  }
}

TEST_F(RadioControlTest, AutoInformationIsIgnoredWhileBlankedOrOff) {
  Configure("C", ';');
  station.config.RadioAutoInfo = 1;
  ASSERT_TRUE(OpenRadio(station));
  Prefill();
  std::string line = "IF00021200000" + std::string(16, '0') + "3" + std::string(7, '0') + ";";
  station.entry.display_blanked = true;
  peer.Send(line);
  ASSERT_TRUE(station.radio_port->WaitReceive(2000));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(RadioIdle(station));
  ExpectUntouched();
  EXPECT_TRUE(RadioStateOf(station).auto_line.empty());  // the line is dropped, not kept

  station.entry.display_blanked = false;
  station.entry.autopilot = false;
  EXPECT_EQ(RadioWakeFd(station), -1);
  peer.Send(line);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(RadioIdle(station));
  ExpectUntouched();
}

TEST_F(RadioControlTest, FloodWhileIdleKeepsEachPassShort) {
  Configure("C", ';');
  station.config.RadioAutoInfo = 1;
  ASSERT_TRUE(OpenRadio(station));
  Prefill();
  peer.Send(std::string(1000, 'Z'));
  ASSERT_TRUE(station.radio_port->WaitReceive(2000));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the ring is full by now
  for (int i = 0; i < 20; ++i) {
    size_t before = station.radio_port->ReceiveRing().count;
    EXPECT_FALSE(RadioIdle(station));
    EXPECT_LE(before - std::min<size_t>(before, station.radio_port->ReceiveRing().count), 128u);
  }
  ExpectUntouched();
  EXPECT_LE(RadioStateOf(station).auto_line.size(), 255u);
  // The flood's unterminated line is dropped at the next end byte; the line after it applies.
  std::string line = "IF00021200000" + std::string(16, '0') + "3" + std::string(7, '0') + ";";
  peer.Send(";" + line);
  bool changed = false;
  for (int i = 0; i < 200 && !changed; ++i) {
    station.radio_port->WaitReceive(10);
    changed = RadioIdle(station);
  }
  EXPECT_TRUE(changed);
  EXPECT_EQ(station.contact.Freq(), "21.200");
}

TEST_F(RadioControlTest, PeriodicPollOnlyForFamilyTWithTheVariant) {
  Configure("T");
  station.config.RadioVariant = 0;
  peer.SetResponder(testing::StatusTPeer("00014025000", 0x02, true));
  EXPECT_FALSE(PeriodicRadioPoll(station));
  EXPECT_EQ(peer.Received(), "");
  station.config.RadioVariant = 1;
  EXPECT_TRUE(PeriodicRadioPoll(station));
  EXPECT_EQ(RadioStateOf(station).remembered_frequency, "00014025000");
  EXPECT_EQ(station.contact.Mode(), "CW ");
}

// A key waiter that records the screen row under the window's first text line.
class RowKeeper : public display::KeyWaiter {
 public:
  explicit RowKeeper(platform::Console& c) : console_(c) {}
  platform::KeyWord WaitKey() override {
    rows.push_back(console_.Screen().Snapshot());
    return 0x1C0D;  // Enter
  }
  std::vector<platform::CellGrid> rows;
  std::string Text(size_t i, int row) {
    std::string s;
    for (int c = 1; c <= platform::kScreenCols; ++c) {
      s.push_back(static_cast<char>(
          rows[i][static_cast<size_t>((row - 1) * platform::kScreenCols + c - 1)].ch));
    }
    return s;
  }

 private:
  platform::Console& console_;
};

TEST_F(RadioControlTest, FailedOpenShowsItsWindowAndSwitchesTheRadioOff) {
  station.windows =
      std::make_shared<display::WindowStack>(console, fake_clock, *station.tones, station);
  RowKeeper keeper(console);
  station.windows->SetKeyWaiter(&keeper);
  struct Case {
    int port;
    const char* path;
    const char* text;
  } cases[] = {{5, "/dev/null", "incorrect"},
               {1, "/nonexistent/tty", "unknown error"},
               {1, "/dev/null", "unknown error"}};
  for (const Case& c : cases) {
    Configure("C", ';');
    station.config.RadioPort = static_cast<uint16_t>(c.port);
    std::string path = c.path;
    station.radio_port = std::make_shared<drivers::SerialPort>(drivers::kRadioReceiveSize,
                                                               [path](int) { return path; });
    keeper.rows.clear();
    Prefill();
    EXPECT_FALSE(ReadRadio(station));
    EXPECT_EQ(station.config.RadioEnabled, 0);
    EXPECT_FALSE(station.entry.radio_port_open);
    ASSERT_EQ(keeper.rows.size(), 1u);
    EXPECT_NE(keeper.Text(0, 7).find(c.text), std::string::npos) << keeper.Text(0, 7);
    EXPECT_EQ(station.windows->Depth(), 0u);
    ExpectUntouched();
    EXPECT_FALSE(ReadRadio(station));  // stays off: no second window
    EXPECT_EQ(keeper.rows.size(), 1u);
  }
}

}  // namespace
}  // namespace mx
