// The packet commands over a pty TNC: the packet window's typing and echo, the DX Spots list
// with tuning and RadioBack, and the DX SPOT form.
#include <gtest/gtest.h>

#include "packet/dx_spot_entry.h"
#include "packet/dx_spots.h"
#include "packet/packet_stream.h"
#include "packet/packet_window.h"
#include "packet/spot_radio.h"
#include "packet/tnc_setup.h"
#include "packet_fixture.h"
#include "serial/serial_port.h"
#include "tnc_peer.h"
#include "windows/window_stack.h"

namespace mx {
namespace {

using platform::key::kEnter;
using platform::key::kEsc;
using platform::key::kTab;
using testing::ClusterLine;

// Notes every call as text in order, so a test can compare the whole sequence at once. The mode is
// kept as passed, padding included, as in "tune 00014025000 CW ".
class FakeRadio : public SpotRadio {
 public:
  bool ReadRemembering() override {
    calls.push_back("read");
    return true;
  }
  // An empty reading, the default, acts as a radio that gives no frequency: the output is set to
  // empty and the result is false.
  bool ReadDigits(std::string* digits) override {
    calls.push_back("digits");
    *digits = reading;
    return !reading.empty();
  }
  void Tune(const std::string& digits, const std::string& mode) override {
    calls.push_back("tune " + digits + " " + mode);
  }
  void TuneBack() override { calls.push_back("back"); }
  std::vector<std::string> calls;
  std::string reading;
};

// The console's keys, with a copy of the screen taken when the first key is asked for.
class SnapshotKeys : public display::KeyWaiter {
 public:
  explicit SnapshotKeys(platform::FakeConsole& c) : console_(c) {}
  platform::KeyWord WaitKey() override {
    // Only the first wait takes the copy, so it shows what was drawn before any key was handled. A
    // test that opens several lists sets taken back to false before each.
    if (!taken) {
      shot = console_.Screen().Snapshot();
      taken = true;
    }
    // A wait can end without a key, so the console is asked again until it has one.
    for (;;) {
      if (auto k = console_.TakeKey()) return *k;
      console_.WaitInput({}, -1);
    }
  }
  // The string counts from 0 and the screen from 1: substr(20, 6) is columns 21 to 26.
  std::string Row(int row) const {
    std::string s;
    for (int c = 1; c <= 80; ++c) s.push_back(static_cast<char>(At(c, row).ch));
    return s;
  }
  platform::Cell At(int col, int row) const {
    // Cells lie row by row from the top left, so column 21 of row 6 is cell 5 * 80 + 20 = 420.
    return shot[static_cast<size_t>((row - 1) * 80 + col - 1)];
  }
  platform::CellGrid shot{};
  bool taken = false;

 private:
  platform::FakeConsole& console_;
};

// Keys are scripted on the fake console before a command runs, because the command holds the
// test's thread until it returns. Afterwards the test looks at the first-key screen in keys, the
// calls in radio and the bytes that reached peer.
class PacketCommands : public ::testing::Test, public testing::PacketFixture {
 protected:
  PacketCommands() {
    station.config.TncEnabled = 1;
    station.config.TncPort = 1;
    peer.Attach(station);
    packet().set_up_sent = true;  // the set-up sequence has its own tests
    // A constructor cannot use ASSERT_TRUE, which returns from the function, so a failed start is
    // only recorded here.
    EXPECT_TRUE(StartPacket(station, false));
    // The station holds plain pointers to radio and keys, which are members of this fixture.
    packet().radio = &radio;
    station.wait_key = &keys;
    // The dots are a background that a closed window must put back: a row of 80 dots means nothing
    // was left behind.
    console.Screen().Fill(1, 1, 80, 25, {'.', 0x17});
  }
  // Runs before the members are destroyed, so the packet side is closed while peer, radio and keys
  // still exist.
  ~PacketCommands() override { ClosePacket(station); }
  // What the TNC received, once the port has sent everything.
  std::string Sent() {
    // The port is drained first, or the peer could seem quiet with bytes still to come. The result
    // is everything since the start, not just what is new since the last call.
    station.packet_port->WaitTransmitEmpty(2000);
    return peer.ReceivedWhenQuiet();
  }
  // Adds JA1AA, JA2AA and so on through the real line parser. All belong to country 100, whose
  // tally is empty, so each counts as never worked.
  void AddSpots(int n, const std::string& freq = "14025.0") {
    world.tallies[100] = {};
    for (int i = 1; i <= n; ++i) {
      std::string call = "JA" + std::to_string(i) + "AA";
      world.countries[call] = 100;
      ParseSpotLine(station.config, world, packet().spots, ClusterLine("W3LPL", freq, call));
    }
  }

  testing::TncPeer peer;
  FakeRadio radio;
  SnapshotKeys keys{console};
};

// The last character is a z so that a lost or doubled character at the 78 limit shows. No Enter is
// typed, yet a carriage return must follow.
TEST_F(PacketCommands, PacketWindowSendsTypingAndAssumesEnterAfterSeventyEight) {
  std::string typed(78, 'a');
  typed[77] = 'z';
  console.Type(typed).Press(kEsc);
  int64_t t0 = clock.MonotonicMs();
  PacketWindow(station);
  EXPECT_EQ(Sent(), "\x11" + typed + "\r");
  // 100 + 50 * 79 = 4050 ms of the fake clock, so the speed of the test machine plays no part.
  EXPECT_EQ(clock.MonotonicMs() - t0, 100 + 50 * 79);
  EXPECT_EQ(console.Screen().RowText(24), std::string(80, '.')) << "window removed";
  EXPECT_FALSE(packet().window_open);
  // The window puts its newest line on row 23, so the output row has to go back to 15, the bottom
  // of the main screen's packet area.
  EXPECT_EQ(packet().region.output, 15);
}

TEST_F(PacketCommands, PacketWindowKeysAndEcho) {
  struct Step {
    const char* name;
    platform::KeyWord key;
    // A std::string because F1 sends a zero byte, which a C string would take for its end.
    std::string sent;
    std::string row24;  // columns 2..6 of the input row afterwards
    int cursor_col;
  };
  // The steps share one window session, so each row and cursor position builds on the step before
  // it.
  const Step steps[] = {
      {"printable", platform::KeyForChar('c'), "c", "c    ", 3},
      {"another", platform::KeyForChar('q'), "q", "cq   ", 4},
      {"backspace", platform::key::kBackspace, "\b", "c    ", 3},
      {"tab sends escape", kTab, "\x1b", "c    ", 3},
      {"no character sends 0", platform::key::kF1, std::string(1, '\0'), "c    ", 3},
      {"enter clears the row", kEnter, "\r", "     ", 2},
      {"backspace at column 1", platform::key::kBackspace, "\b", "     ", 2},
  };
  for (const auto& s : steps) console.Press(s.key);
  console.Press(kEsc);
  console.record = true;
  PacketWindow(station);
  // A shot is taken as each key is handed over, before it is acted on. Shot 0 is therefore the
  // fresh window and shot i + 1 the result of step i; the closing Escape supplies the shot for the
  // last step.
  ASSERT_EQ(console.shots.size(), std::size(steps) + 1);
  const auto& first = console.shots[0];
  EXPECT_NE(first.Row(1).find(" Packet Window "), std::string::npos);
  EXPECT_EQ(first.At(1, 1).attr, 0x1F) << "frame colour";
  EXPECT_EQ(first.At(40, 10).attr, 0x1E) << "window colour";
  EXPECT_EQ(first.cursor.row, 24);
  EXPECT_EQ(first.cursor.col, 2);
  // Opening the window sends 0x11 (XON) ahead of anything typed.
  std::string want = "\x11";
  for (size_t i = 0; i < std::size(steps); ++i) {
    const auto& after = console.shots[i + 1];
    EXPECT_EQ(after.Row(24).substr(1, 5), steps[i].row24) << steps[i].name;
    EXPECT_EQ(after.cursor.col, steps[i].cursor_col) << steps[i].name;
    want += steps[i].sent;
  }
  EXPECT_EQ(console.shots[1].At(2, 24).attr, 0x1F) << "echo colour";
  EXPECT_EQ(Sent(), want) << "Escape itself is not sent";
}

TEST_F(PacketCommands, PacketWindowShowsHistoryAndReceivedLines) {
  // Three more than the scroll-back holds, so old 1 to old 3 are already gone.
  for (int i = 1; i <= 25; ++i) CompletePacketLine(station, "old " + std::to_string(i));
  peer.Play("new line\r\ncmd:");
  // 14 is the whole text: 8 letters and spaces, CR, LF and the 4 of the prompt. The prompt
  // completes a line without a carriage return.
  ASSERT_TRUE(testing::Eventually([&] { return station.packet_port->ReceiveRing().count == 14; }));
  console.Pause(50).Press(kEsc);  // the bytes are taken while no key is waiting
  console.record = true;
  PacketWindow(station);
  ASSERT_EQ(console.shots.size(), 1u);
  const auto& shot = console.shots[0];
  // Rows 2 to 23 show 22 lines: the two new ones at the bottom, then old 25 on row 21 up to old 6
  // on row 2. Index 0 of a row is the frame, hence substr(1, ...).
  EXPECT_EQ(shot.Row(23).substr(1, 5), "cmd: ");
  EXPECT_EQ(shot.Row(22).substr(1, 9), "new line ");
  EXPECT_EQ(shot.Row(21).substr(1, 7), "old 25 ");
  EXPECT_EQ(shot.Row(2).substr(1, 6), "old 6 ");
  EXPECT_EQ(shot.At(2, 23).attr, 0x1E);
  EXPECT_EQ(PacketHistory(station).Newest(0).substr(0, 5), "cmd: ");
}

TEST_F(PacketCommands, PacketWindowKeysComeBeforeAFlood) {
  peer.Play(std::string(900, 'z'));
  // All 900 bytes must be waiting before the window opens; the same count afterwards proves that
  // not one was taken ahead of a key.
  ASSERT_TRUE(testing::Eventually([&] { return station.packet_port->ReceiveRing().count == 900; }));
  console.Type("x").Press(kEsc);
  PacketWindow(station);
  EXPECT_EQ(Sent(), "\x11x");
  EXPECT_EQ(station.packet_port->ReceiveRing().count, 900) << "keys are served first";
}

TEST_F(PacketCommands, PacketWindowDoesNothingWithTheTncDisabled) {
  station.config.TncEnabled = 0;
  // No key is scripted, so the window has to return before it waits for one.
  PacketWindow(station);
  EXPECT_EQ(console.Screen().RowText(1), std::string(80, '.'));
  EXPECT_EQ(Sent(), "");
}

TEST_F(PacketCommands, SpotsListShowsOldestFirstAndTabTunes) {
  AddSpots(3);
  station.config.RadioEnabled = 1;
  // Down moves from JA1AA to JA2AA, so a tune that ignored the highlight would show up in the
  // call.
  console.Press(platform::key::kDown).Press(kTab);
  EXPECT_TRUE(DxSpotsList(station));
  EXPECT_EQ(keys.Row(5).substr(19, 43).find(" DX Spots "), 16u);
  EXPECT_EQ(keys.Row(6).substr(20, 6), "JA1AA ");
  EXPECT_EQ(keys.At(21, 6).attr, 0x70) << "first item highlighted";
  EXPECT_EQ(keys.Row(8).substr(20, 6), "JA3AA ");
  EXPECT_EQ(keys.At(21, 8).attr, 0x30);
  EXPECT_EQ(keys.At(20, 10).attr, 0x04) << "bottom frame at row 7 + 3";
  EXPECT_EQ(keys.Row(11).substr(19, 3), "...");
  // The radio's present setting is read before the tune replaces it, which is what RadioBack later
  // relies on. 14025.0 kHz becomes eleven digits of hertz.
  EXPECT_EQ(radio.calls, (std::vector<std::string>{"read", "tune 00014025000 CW "}));
  EXPECT_EQ(station.contact.Call(), "JA2AA      ");
  EXPECT_EQ(console.Screen().RowText(4).substr(15, 11), "JA2AA      ");
  // XOFF and then XON: the TNC is told to pause and to go on, and gets nothing else.
  EXPECT_EQ(Sent(), "\x13\x11");
  EXPECT_EQ(console.Screen().RowText(10), std::string(80, '.')) << "list removed";
}

TEST_F(PacketCommands, SpotsListWithoutTuning) {
  struct Case {
    const char* name;
    int spots;
    bool radio_on;
    platform::KeyWord key;
  };
  const Case cases[] = {
      {"enter", 2, true, kEnter},
      {"escape", 2, true, kEsc},
      {"radio off", 2, false, kTab},
      {"empty list", 0, true, kTab},
  };
  for (const auto& c : cases) {
    // Without this the spots of earlier cases would stay, and the empty-list case would not be
    // empty.
    packet().spots.Reset();
    AddSpots(c.spots);
    radio.calls.clear();
    keys.taken = false;
    station.config.RadioEnabled = c.radio_on;
    console.Press(c.key);
    EXPECT_FALSE(DxSpotsList(station)) << c.name;
    EXPECT_TRUE(radio.calls.empty()) << c.name;
    if (c.spots == 0) {
      EXPECT_EQ(keys.Row(6).substr(20, 27), "There is no data to display");
    }
  }
}

TEST_F(PacketCommands, FullListScrollsWithinRowTwentyTwo) {
  // One more than the list keeps: JA1AA drops out, JA2AA becomes the first item and End reaches
  // JA51AA.
  AddSpots(51);
  station.config.RadioEnabled = 1;
  console.Press(platform::key::kEnd).Press(kTab);
  EXPECT_TRUE(DxSpotsList(station));
  EXPECT_EQ(keys.Row(6).substr(20, 6), "JA2AA ") << "oldest kept entry first";
  EXPECT_EQ(keys.At(20, 22).attr, 0x04) << "bottom frame on row 22";
  EXPECT_EQ(station.contact.Call(), "JA51AA     ");
}

TEST_F(PacketCommands, RadioBackOnlyAfterATunedSpot) {
  RadioBack(station);
  EXPECT_TRUE(radio.calls.empty());
  AddSpots(1);
  station.config.RadioEnabled = 1;
  console.Press(kTab);
  ASSERT_TRUE(DxSpotsList(station));
  radio.calls.clear();
  // FakeRadio's TuneBack leaves the contact alone, so this sets the frequency that RadioBack is
  // expected to draw.
  station.contact.SetPaddedFreq("7.0255");
  RadioBack(station);
  // Going back is not used up by the first call.
  RadioBack(station);
  EXPECT_EQ(radio.calls, (std::vector<std::string>{"back", "back"}));
  EXPECT_EQ(console.Screen().RowText(4).substr(39, 6), "7.0255");
}

// The field is in MHz and DigitsKhz takes hertz; both give kHz with one decimal. Missing decimals
// count as zeros and trailing blanks are ignored, so "14.0  " gives 14000.0.
TEST(DxSpotForm, Texts) {
  EXPECT_EQ(FreqFieldKhz("7.0255"), "7025.5");
  EXPECT_EQ(FreqFieldKhz("14.025"), "14025.0");
  EXPECT_EQ(FreqFieldKhz("14.0  "), "14000.0");
  EXPECT_EQ(FreqFieldKhz("7.0"), "7000.0");
  EXPECT_EQ(DigitsKhz("00007025500"), "7025.5");
  EXPECT_EQ(DigitsKhz("00014025000"), "14025.0");
  for (const char* ok : {"14025.0", "14025.05", "7025.5", "1.25"}) {
    EXPECT_TRUE(ValidSpotFrequency(ok)) << ok;
  }
  // A frequency needs digits, one point and one or two decimals. The fourth-last text has a letter
  // O in place of a zero.
  for (const char* bad : {"14025", "14025.", "14025.000", ".50", "14O25.0", "1.2.3", ""}) {
    EXPECT_FALSE(ValidSpotFrequency(bad)) << bad;
  }
  EXPECT_EQ(DxSpotLine("14025.0 ", "JA1ABC     ", "599"), "DX 14025.0 JA1ABC 599\r");
  // The line is held to 40 characters with its carriage return: 21 up to the comment, 18 of the
  // comment's 30, and the return.
  std::string long_line = DxSpotLine("14025.0", "JA1ABC/MM", std::string(30, 'c'));
  EXPECT_EQ(long_line.size(), 40u);
  EXPECT_EQ(long_line.back(), '\r');
  EXPECT_EQ(long_line, "DX 14025.0 JA1ABC/MM " + std::string(18, 'c') + "\r");
}

TEST_F(PacketCommands, DxSpotEntrySendsTheSpot) {
  station.contact.SetPaddedCall("JA1ABC");
  station.contact.SetPaddedFreq("14.025");
  // The two Enters accept the frequency and call filled in from the contact; only the comment is
  // typed.
  console.Press(kEnter).Press(kEnter).Type("599").Press(kEnter);
  DxSpotEntry(station);
  EXPECT_EQ(keys.Row(6).substr(14, 51).find(" DX SPOT "), 21u);
  EXPECT_EQ(keys.Row(7).substr(15, 37), "Enter Frequency : 14025.0  (XXXXX.XX)");
  EXPECT_EQ(keys.Row(8).substr(15, 24), "Enter Call      : JA1ABC");
  EXPECT_EQ(keys.Row(10).substr(29, 11), "ESC to exit");
  EXPECT_EQ(keys.At(30, 10).attr, 0x71);
  EXPECT_EQ(Sent(), "DX 14025.0 JA1ABC 599\r");
  EXPECT_EQ(console.Screen().RowText(8), std::string(80, '.')) << "form removed";
}

TEST_F(PacketCommands, DxSpotEntryValidatesTakesTheRadioAndHonoursEscape) {
  station.config.ErrorBeep = "Y";
  station.config.RadioEnabled = 1;
  radio.reading = "00007025500";
  station.contact.SetPaddedCall("dl1abc");
  console.Type("14025").Press(kEnter);  // no point: refused with a beep
  // What is typed replaces the prefilled text. The call goes out in capitals, the comment as
  // typed.
  console.Type("21010.5").Press(kEnter).Type("k1abc").Press(kEnter).Type("tnx").Press(kEnter);
  DxSpotEntry(station);
  EXPECT_EQ(keys.Row(7).substr(33, 6), "7025.5") << "prefilled from the radio";
  EXPECT_EQ(radio.calls, (std::vector<std::string>{"digits"}));
  ASSERT_FALSE(speaker.Events().empty());
  EXPECT_EQ(speaker.Events()[0].hz, 440);
  EXPECT_EQ(Sent(), "DX 21010.5 K1ABC tnx\r");

  // Enter accepts the frequency and Escape leaves at the call. Sent() still holds the first spot,
  // so an unchanged text means nothing was added.
  console.Press(kEnter).Press(kEsc);
  DxSpotEntry(station);
  EXPECT_EQ(Sent(), "DX 21010.5 K1ABC tnx\r") << "Escape sends nothing";
}

}  // namespace
}  // namespace mx
