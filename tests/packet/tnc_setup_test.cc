// TNC set-up over a pty peer: the exact bytes of the sequence, its pauses, TNCSETUP.INI, the
// once-per-run rule, the failure lines, and the shell's DTR/XON/XOFF.
#include "packet/tnc_setup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "packet/station_call.h"
#include "packet_fixture.h"
#include "serial/serial_port.h"
#include "temp_dir.h"
#include "tnc_peer.h"

namespace mx {
namespace {
using testing::TncPeer;

// Starts and closes the packet port against a TncPeer attached to the station and compares what
// the peer received, byte for byte, with kHead, the command file's lines, the MYCALL line and
// kTail. Pauses are read off the fixture's clock, which the constructor also sets so that the DA
// line has a known date. StartPacket sends the sequence when its second argument is true; with
// false it only opens the port. The shell tests close the port and reopen it, so Start must come
// first there.
const std::string kHead = std::string("\x03***\x11") + "TC\rDA 2612201944\r";
// The comparison is exact, so the small l in FlOW has to stay as it is. $11 and $13 are the codes
// of XON and XOFF in hex, and the last byte is an XON itself.
const std::string kTail = "FlOW OFF\rXFLOW ON\rXON $11\rXOFF $13\rSTART $11\rSTOP $13\rTC\r\x11";

class TncSetup : public ::testing::Test, public testing::PacketFixture {
 protected:
  TncSetup() {
    // Gives 2612201944 in kHead: year, month, day, hour and minute with two digits each. The
    // seconds are not sent.
    clock.SetNow({2026, 12, 20, 19, 44, 5});
    station.program_dir = dir_.path;
    station.config.TncEnabled = 1;
    station.config.TncPort = 2;
    station.config.TncBaud = 9600;
    peer.Attach(station);
  }
  // Runs before the members are destroyed, so the port is closed while the peer and the directory
  // still exist.
  ~TncSetup() override { ClosePacket(station); }
  void WriteFile(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete before
    // StartPacket runs. Binary mode keeps CR, LF and Ctrl-Z as given.
    std::ofstream(dir_.path + name, std::ios::binary) << text;
  }
  // Starts with initialise set and returns what the TNC received, and the pauses taken.
  std::string Start(bool initialise, int64_t* paused_ms = nullptr) {
    PacketOf(station).setup_dir = station.program_dir;
    int64_t t0 = clock.MonotonicMs();
    EXPECT_TRUE(StartPacket(station, initialise));
    // Taken before the wait for the transmitter, so only the pauses inside StartPacket are
    // counted.
    if (paused_ms) *paused_ms = clock.MonotonicMs() - t0;
    station.packet_port->WaitTransmitEmpty(2000);
    return peer.ReceivedWhenQuiet();
  }

  testing::TempDir dir_;
  testing::TncPeer peer;
};

TEST_F(TncSetup, FixedSequenceWithoutCommandFile) {
  WriteFile(kStationCallFile, "n0call\n");
  int64_t paused = 0;
  EXPECT_EQ(Start(true, &paused), kHead + "MYCALL N0CALL\r" + kTail);
  // The pauses of the fixed sequence alone; the next test adds those of the command file to it.
  EXPECT_EQ(paused, 1450);
  EXPECT_TRUE(packet().set_up_sent);
  EXPECT_TRUE(station.entry.packet_port_open);
  EXPECT_EQ(station.packet_port->DeviceSpeed(), 9600);
}

TEST_F(TncSetup, CommandFileLinesGoBetweenDateAndMycall) {
  struct Case {
    const char* name;
    std::string file;
    std::string sent;
    int lines;
  };
  const Case cases[] = {
      {"two lines", "MONITOR ON\r\nPACLEN 128\r\n", "MONITOR ON\rPACLEN 128\r", 2},
      {"no final line end", "MONITOR ON\nPACLEN 128", "MONITOR ON\rPACLEN 128\r", 2},
      {"empty file sends one cr", "", "\r", 1},
      {"an empty line is a lone cr", "A\r\n\r\nB\r\n", "A\r\rB\r", 3},
      {"ctrl-z ends the file", "A\r\n\x1a", "A\r", 1},
      {"300 characters are cut to 255", std::string(300, 'k') + "\r\n",
       std::string(255, 'k') + "\r", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new peer for each case, so bytes of the case before do not get into the comparison.
    TncPeer fresh;
    fresh.Attach(station);
    WriteFile(kTncSetupFile, c.file);
    int64_t t0 = clock.MonotonicMs();
    PacketOf(station).setup_dir = station.program_dir;
    ASSERT_TRUE(StartPacket(station, true));
    // A command file costs 200 ms plus 100 ms a line: two lines give 1450 + 200 + 200 = 1850. The
    // empty file counts as one line, as it sends one CR.
    EXPECT_EQ(clock.MonotonicMs() - t0, 1450 + 200 + 100 * c.lines);
    station.packet_port->WaitTransmitEmpty(2000);
    // The 8 is the length of "MYCALL \r". No station call file is written in this test, so the
    // call is blank.
    ASSERT_TRUE(fresh.WaitReceived(kHead.size() + c.sent.size() + 8 + kTail.size()));
    EXPECT_EQ(fresh.ReceivedWhenQuiet(), kHead + c.sent + "MYCALL \r" + kTail);
    ClosePacket(station);
  }
}

TEST_F(TncSetup, SetUpIsSentOncePerRun) {
  std::string first = Start(true);
  ClosePacket(station);
  EXPECT_FALSE(station.entry.packet_port_open);
  int64_t paused = -1;
  // The peer returns all it has received so far, so a result equal to the first means that
  // reopening sent nothing.
  EXPECT_EQ(Start(false, &paused), first);
  EXPECT_EQ(paused, 0);
  EXPECT_TRUE(station.entry.packet_port_open);
}

TEST_F(TncSetup, ShellPausesAndResumesTheTnc) {
  std::string first = Start(true);
  PacketBeforeShell(station);
  EXPECT_FALSE(station.entry.packet_port_open);
  EXPECT_FALSE(station.packet_port->IsOpen());
  // The XOFF was queued before the close flushed the ring; what reached the TNC is a prefix.
  EXPECT_TRUE(PacketAfterShell(station));
  // Waits for at least one byte beyond the set-up. An XOFF may or may not have come through, so
  // only the last byte is checked, which must be the XON.
  EXPECT_TRUE(peer.WaitReceived(first.size() + 1));
  std::string rest = peer.ReceivedWhenQuiet().substr(first.size());
  EXPECT_EQ(rest.back(), '\x11');
  EXPECT_TRUE(station.packet_port->ModemControl() & 0x01) << "DTR raised again";
}

TEST_F(TncSetup, BadPortWritesTheTwoLinesAndDisablesNothingElse) {
  station.config.TncPort = 5;
  // The message starts at the cursor's row, hence rows 3 and 4 below.
  console.Screen().SetCursor(1, 3);
  EXPECT_FALSE(StartPacket(station, true));
  EXPECT_EQ(console.Screen().RowText(3).substr(0, 51),
            "I can not configure the Packet Communications port.");
  EXPECT_EQ(console.Screen().RowText(4).substr(0, 35), "Please check your settings in Setup");
  EXPECT_FALSE(station.entry.packet_port_open);
  EXPECT_TRUE(peer.Received().empty());
}

TEST_F(TncSetup, FailedReopenAfterShellClearsTncEnabled) {
  Start(true);
  PacketBeforeShell(station);
  station.config.TncPort = 0;
  EXPECT_FALSE(PacketAfterShell(station));
  // The failure is kept in the config, so a later start without set-up fails too.
  EXPECT_EQ(station.config.TncEnabled, 0);
  EXPECT_FALSE(StartPacket(station, false));
}

TEST_F(TncSetup, DisabledTncOpensNothing) {
  station.config.TncEnabled = 0;
  EXPECT_FALSE(StartPacket(station, true));
  EXPECT_FALSE(station.packet_port->IsOpen());
}

TEST(StationCall, OnlyAPlainCallSignIsTaken) {
  struct Case {
    const char* text;
    const char* call;
  };
  // Blanks around the call are skipped, letters are raised, and CR or LF ends the text, so "MYCALL
  // X" after a CR cannot reach the TNC as a command. A blank inside, a semicolon or 12 characters
  // give an empty call instead of a shortened one.
  const Case cases[] = {
      {"n0call\n", "N0CALL"},       {"  DL1ABC/P  \r\nmore", "DL1ABC/P"},
      {"W1AW-7", "W1AW-7"},         {"", ""},
      {"K1ABC\rMYCALL X", "K1ABC"}, {"K1 ABC", ""},
      {"ABCDEFGHIJKL", ""},         {"K1ABC;", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(StationCallOf(c.text), c.call) << c.text;
}

}  // namespace
}  // namespace mx
