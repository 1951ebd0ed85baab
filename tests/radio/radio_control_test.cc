// ReadRadio, the setting frames and auto-information over a real pty, against a peer per
// family. The station runs on the real clock (the limits are real times); each test is
// bounded by the 400 ms first-byte limit at most a few times.
#include "radio/radio_control.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <thread>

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

// Holds a station whose time comes from the real clock, while console, ticks and speaker run on
// the fake one. Members are built in the order written, so the clocks must stay above the objects
// that take them by reference. The station comes last and is therefore destroyed first, while the
// peer and the seams it uses still exist.
class RadioControlTest : public ::testing::Test {
 protected:
  // The terminator is the byte that ends a frame: ';' for the text family C, 0xFD for the others.
  // Tests call this before they open or read the radio, and may call it again to change family.
  void Configure(const char* family, uint8_t terminator = 0xFD) {
    peer.Attach(station, family, 30, terminator);
    station.config.DigitalModePref = "P";
  }
  // The entry as a failed reading must leave it.
  void Prefill() {
    // 3.5050 on 80 m is a frequency that the peers here do not report, so a reading that writes
    // the entry by mistake shows up in ExpectUntouched.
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

// Builds the full byte sequence expected for families V and W: an all-zero frame and a closing
// frame, then each middle frame followed by a closing frame, then the resynchronisation frame and
// a last closing frame. With no middle frame that is 20 bytes, with one it is 30.
std::string Vw(char family, std::initializer_list<std::string> middle) {
  std::string open = B({0, 0, 0, 0, 0}), close = B({0, 0, 0, 0, 0x0B});
  std::string s = open + close;
  for (const std::string& m : middle) s += m + close;
  s += (family == 'V' ? B({0, 0, 0, 1, 0}) : open) + close;  // resynchronisation
  return s;
}

// One row per family, with T listed twice because its variant changes both the request and the
// layout of the answer. The peers are factories, so each run gets a fresh responder. Their lambdas
// capture by value because they are called after this function has returned and f14 is gone.
std::vector<FamilyCase> Families() {
  using namespace testing;
  const std::string f14 = "00014025000";
  // The frequency is packed decimal in units of 10 Hz, low pair first: 00007025500 Hz is 702550
  // tens, padded to 00 70 25 50, and so sent as 50 25 70 00. The 08 closes the frame.
  std::string vw_freq_v = Vw('V', {B({0x50, 0x25, 0x70, 0x00, 0x08})});
  // Family W gets the frequency frame a second time after the whole sequence, which V does not, so
  // 35 bytes are expected instead of 30.
  std::string vw_freq_w =
      Vw('W', {B({0x50, 0x25, 0x70, 0x00, 0x08})}) + B({0x50, 0x25, 0x70, 0x00, 0x08});
  // The addressed families D and S pack the frequency in whole hertz instead: 7025500 is 07 02 55
  // 00, sent low pair first as 00 55 02 07 after the command byte 00. Family X has an empty
  // set_freq because it sends no frequency frame.
  return {
      {"A", false, [=] { return SingleBytePeer(f14, 0x04); }, B({0x5C}), "SSB", "7W0255@",
       B({0x4E})},
      {"C", false, [=] { return TextPeer(f14, '3'); }, "IF;", "CW ", "FA00007025500;", "MD1;"},
      {"D", false, [=] { return AddressedPeer(0x1E, f14, 0x03); },
       B({0xFE, 0xFE, 0x1E, 0xE0, 0x03, 0xFD, 0xFE, 0xFE, 0x1E, 0xE0, 0x04, 0xFD}), "CW ",
       B({0xFE, 0xFE, 0x1E, 0xE0, 0x00, 0x00, 0x55, 0x02, 0x07, 0xFD}),
       B({0xFE, 0xFE, 0x1E, 0xE0, 0x01, 0x00, 0xFD})},
      {"S", false, [=] { return AddressedPeer(0x28, f14, 0x04); },
       B({0xFE, 0xFE, 0x28, 0xE0, 0x03, 0xFD, 0xFE, 0xFE, 0x28, 0xE0, 0x04, 0xFD}), "PKT",
       B({0xFE, 0xFE, 0x28, 0xE0, 0x00, 0x00, 0x55, 0x02, 0x07, 0xFD}),
       B({0xFE, 0xFE, 0x28, 0xE0, 0x01, 0x00, 0xFD})},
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
    Configure(fc.family, fc.family[0] == 'C' ? ';' : 0xFD);
    station.config.RadioVariant = fc.variant;
    // With the flag down, ReadRadio opens the port itself, so the settings of the family just
    // configured apply.
    station.entry.radio_port_open = false;
    peer.SetResponder(fc.make_peer());
    // The comparisons below are against the whole received text, so bytes left from an earlier
    // step would make them fail.
    peer.ClearReceived();

    std::string digits;
    ASSERT_TRUE(ReadRadio(station, station.contact, &digits, false));
    EXPECT_EQ(digits, "00014025000");
    // The entry shows megahertz with three decimals, and a fourth when the 100 Hz digit is not
    // zero: 00014025000 gives 14.025, while 00007025500 below gives 7.0255.
    EXPECT_EQ(station.contact.Freq(), "14.025");
    EXPECT_EQ(station.contact.Band(), "20 ");
    EXPECT_EQ(station.contact.Mode(), fc.mode);
    EXPECT_EQ(peer.ReceivedAtLeast(fc.request.size()), fc.request);

    peer.ClearReceived();
    SetRadioFrequency(station, "00007025500");
    EXPECT_EQ(peer.ReceivedAtLeast(fc.set_freq.size()), fc.set_freq);
    // The entry follows the request even for family X, where no frame goes out, so it does not
    // depend on the radio having been told.
    EXPECT_EQ(station.contact.Freq(), "7.0255");
    EXPECT_EQ(station.contact.Band(), "40 ");

    peer.ClearReceived();
    SetRadioMode(station, "LSB");
    EXPECT_EQ(peer.ReceivedAtLeast(fc.set_lsb.size()), fc.set_lsb);
    // The entry knows only SSB; the side band that was really sent survives in last_mode_set.
    EXPECT_EQ(station.contact.Mode(), "SSB");
    EXPECT_EQ(RadioStateOf(station).modes.last_mode_set, "LSB");
    CloseRadio(station);
    EXPECT_FALSE(station.entry.radio_port_open);
  }
}

// For a family without control, true means there was nothing to do, not that a reading took place:
// the digits and the entry keep their old values.
TEST_F(RadioControlTest, UncontrolledRadioSucceedsAndChangesNothing) {
  Configure("B");
  Prefill();
  std::string digits = "unchanged";
  EXPECT_TRUE(ReadRadio(station, station.contact, &digits, false));
  ExpectUntouched();
  EXPECT_EQ(digits, "unchanged");
  SetRadioMode(station, "USB");
  // Gives a byte sent by mistake time to cross the pty; without the wait the empty check could
  // pass too early.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(peer.Received(), "");
}

// At 19200 the limit between two characters is 50 ms, among the shortest. The 38-character answer
// must still be taken whole, up to its ';', and its digits kept in last_digits.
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

TEST_F(RadioControlTest, AddressedFamilyWithoutEchoFails) {
  // Without the bus echo the skip eats the answer: the reading fails and changes nothing.
  Configure("D");
  peer.SetResponder(testing::AddressedPeer(0x1E, "00014025000", 0x03, /*echo=*/false));
  Prefill();
  EXPECT_FALSE(ReadRadio(station));
  ExpectUntouched();
}

TEST_F(RadioControlTest, RememberKeepsTheSideBandAndTuneSendsModeThenFrequency) {
  Configure("D");
  peer.SetResponder(testing::AddressedPeer(0x1E, "00007040000", 0x00));
  std::string digits;
  // The last argument asks for the side band to be remembered. Mode code 00 is LSB, so the entry
  // shows SSB while remembered_mode keeps LSB.
  ASSERT_TRUE(ReadRadio(station, station.contact, &digits, true));
  EXPECT_EQ(station.contact.Mode(), "SSB");
  EXPECT_EQ(RadioStateOf(station).modes.remembered_mode, "LSB");
  peer.ClearReceived();
  int64_t start = Ms();
  TuneRadio(station, "00014025000", "CW ");
  // TuneRadio does not return before 200 ms have passed, so callers must expect it to block.
  EXPECT_GE(Ms() - start, 200);
  // The 17 bytes are a 7-byte mode frame, command 01 with code 03 for CW, followed by a 10-byte
  // frequency frame, command 00 with 14025000 as 00 50 02 14.
  EXPECT_EQ(peer.ReceivedAtLeast(17), B({0xFE, 0xFE, 0x1E, 0xE0, 0x01, 0x03, 0xFD, 0xFE, 0xFE, 0x1E,
                                         0xE0, 0x00, 0x00, 0x50, 0x02, 0x14, 0xFD}));
  EXPECT_EQ(station.contact.Mode(), "CW ");
  EXPECT_EQ(station.contact.Freq(), "14.025");
  EXPECT_EQ(station.contact.Band(), "20 ");
}

TEST_F(RadioControlTest, AutoInformationSendsAi1AndCloseSendsAi0) {
  Configure("C", ';');
  station.config.RadioAutoInfo = 1;
  peer.SetResponder(testing::TextPeer("00014025000", '2'));
  ASSERT_TRUE(ReadRadio(station));
  // Opening the port sends AI1 before the first request, so the radio is already in
  // auto-information when IF is asked.
  EXPECT_EQ(peer.ReceivedAtLeast(7), "AI1;IF;");
  peer.ClearReceived();
  CloseRadio(station);
  // AI0 has to leave while the port is still open, so CloseRadio sends it before it closes.
  EXPECT_EQ(peer.ReceivedAtLeast(4), "AI0;");
  EXPECT_FALSE(station.radio_port->IsOpen());
}

// A peer that misbehaves: the reading fails within its limit and leaves the entry alone.
TEST_F(RadioControlTest, MisbehavingPeersFailWithinTheLimit) {
  // The replies fail at different stages. Silence runs into the first-byte limit, and "IF000"
  // stops without its ';'. The forty Z make a complete frame without digits, and AA to DD are not
  // packed decimal. Five bytes from family X fall short of its mode code at byte 23. The last
  // reply decodes well, but 4.000 MHz lies in no band.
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
    // The time is taken around the whole call, opening of the port included, since the flag was
    // lowered above.
    int64_t start = Ms();
    bool ok = ReadRadio(station, station.contact, &digits, false);
    EXPECT_FALSE(ok);
    EXPECT_LT(Ms() - start, c.max_ms);
    // Only a reply that decodes may change the entry. The "no band" reading writes its values and
    // then still returns false, so false alone does not mean that the entry is as it was.
    if (std::string(c.name) != "no band") {
      ExpectUntouched();
      EXPECT_EQ(digits, "kept");
    } else {
      EXPECT_EQ(station.contact.Band(), "???");  // a decoded reading stays written
    }
    CloseRadio(station);
  }
}

TEST_F(RadioControlTest, FloodFailsQuicklyAndTheNextReadingWorks) {
  for (const char* family : {"C", "D", "V"}) {
    SCOPED_TRACE(family);
    Configure(family, family[0] == 'C' ? ';' : 0xFD);
    station.entry.radio_port_open = false;
    // No responder: the peer must not answer the request, so that the flood is all the station
    // receives.
    peer.SetResponder(nullptr);
    Prefill();
    ASSERT_TRUE(OpenRadio(station));
    // The flood needs its own thread. A pty holds far less than 100 KiB, so Send can block until
    // ReadRadio drains the other side, and on this thread that would never happen.
    std::thread flood([&] { peer.Send(std::string(100 * 1024, 'Z')); });
    int64_t start = Ms();
    EXPECT_FALSE(ReadRadio(station));
    EXPECT_LT(Ms() - start, 1500);
    ExpectUntouched();
    // The sender has to be finished before the responder is set, or its bytes would mix with the
    // proper answer.
    flood.join();
    peer.SetResponder(family[0] == 'C'   ? testing::TextPeer("00014025000", '3')
                      : family[0] == 'D' ? testing::AddressedPeer(0x1E, "00014025000", 0x03)
                                         : testing::EchoPeer('V', "00014025000", 0x03));
    // Lets the tail of the flood arrive first. The next reading must then get past those stale
    // bytes and still find its own answer.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(ReadRadio(station));
    EXPECT_EQ(station.contact.Freq(), "14.025");
    CloseRadio(station);
  }
}

// In the family C line the mode digit is character 30: "IF", 11 digits and 16 fillers come before
// it. The first D frame has command 00 and carries a frequency only, 00 00 25 14 for 14.250 MHz.
// The second has command 01 and carries a mode only, so the fields a frame does not name keep
// their prefilled values.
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
    // With auto-information and the autopilot on, the wake descriptor is the port's own, so a
    // caller can sleep in poll until the radio speaks.
    EXPECT_EQ(RadioWakeFd(station), station.radio_port->WakeFd());
    peer.Send(c.line.substr(0, 4));  // half a line changes nothing yet
    pollfd p{RadioWakeFd(station), POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 2000), 1);
    // The poll reports data, yet RadioIdle returns false: the four bytes are kept until the end
    // byte arrives, and only a complete line counts as a change.
    EXPECT_FALSE(RadioIdle(station));
    ExpectUntouched();
    peer.Send(c.line.substr(4));
    bool changed = false;
    // The rest may arrive in several pieces, so RadioIdle is called per wake-up until it reports
    // the change. 200 waits of 10 ms bound the loop to about two seconds.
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
  // WaitReceive returns once something has arrived; the extra wait lets the whole line in, so that
  // RadioIdle meets a complete line and still has to ignore it.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(RadioIdle(station));
  ExpectUntouched();
  EXPECT_TRUE(RadioStateOf(station).auto_line.empty());  // the line is dropped, not kept

  station.entry.display_blanked = false;
  station.entry.autopilot = false;
  // With the autopilot off there is nothing to wake for. A descriptor of -1 can go straight into a
  // pollfd, since poll skips negative entries.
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
    // One pass may take at most 128 bytes from the ring, which keeps the caller's loop responsive.
    // More bytes can arrive during the pass and leave the count above "before"; std::min turns
    // that into a difference of 0 instead of letting the unsigned subtraction wrap.
    EXPECT_LE(before - std::min<size_t>(before, station.radio_port->ReceiveRing().count), 128u);
  }
  ExpectUntouched();
  // No end byte has come yet, so the collected line could grow without end; it is held to 255
  // characters.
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

// With the variant clear the poll returns false and sends nothing. With it set, the poll does a
// reading of its own, keeps the digits in remembered_frequency and updates the mode of the entry.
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
    // The picture has to be taken here, while the window waits for its key; by the time ReadRadio
    // returns the window is gone.
    rows.push_back(console_.Screen().Snapshot());
    return 0x1C0D;  // Enter
  }
  std::vector<platform::CellGrid> rows;
  // Rows and columns count from 1 and the grid is one flat array, so row 7 starts after six full
  // rows.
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
  // Replaces the station's windows with a stack on the test console, so the keeper can answer the
  // key the error window waits for.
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
    // Has to run again in each round, because the failed open of the round before left
    // RadioEnabled at 0.
    Configure("C", ';');
    station.config.RadioPort = static_cast<uint16_t>(c.port);
    std::string path = c.path;
    // The resolver returns the path of the case whatever port number it gets, and holds its own
    // copy of the string because the port may call it later.
    station.radio_port = std::make_shared<drivers::SerialPort>(drivers::kRadioReceiveSize,
                                                               [path](int) { return path; });
    keeper.rows.clear();
    Prefill();
    EXPECT_FALSE(ReadRadio(station));
    EXPECT_EQ(station.config.RadioEnabled, 0);
    EXPECT_FALSE(station.entry.radio_port_open);
    // One snapshot is taken per key wait, so the count is the number of windows shown.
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
