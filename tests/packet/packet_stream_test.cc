// The TNC stream: line building, the scroll-back, the display rule and the region scroll.
#include "packet/packet_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packet/chime.h"
#include "packet/packet_line.h"
#include "packet/scroll_back.h"
#include "packet_fixture.h"
#include "windows/window_stack.h"

namespace mx {
namespace {

// Runs the bytes through a fresh PacketLine and collects each line as it completes. An unfinished
// tail is not returned, so "abc" alone gives no lines.
std::vector<std::string> Lines(const std::string& bytes) {
  PacketLine line;
  std::vector<std::string> out;
  for (char c : bytes) {
    if (auto done = line.Feed(static_cast<uint8_t>(c))) out.push_back(*done);
  }
  return out;
}

struct LineCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

TEST(PacketLine, BuildsLinesFromPrintableBytesOnly) {
  const std::string s100(100, 'x');
  // The case with control bytes gives its length, 13, because it contains a zero byte that would
  // otherwise end the text. Only the ESC byte of its escape sequence is dropped; the printable
  // "[2J" stays in the line.
  const LineCase cases[] = {
      {"cr ends a line", "abc\r", {"abc"}},
      {"line feeds never appear", "abc\r\ndef\r\n", {"abc", "def"}},
      {"a lone cr is an empty line", "\r", {""}},
      {"100 characters become 78 and 22",
       s100 + "\r",
       {std::string(78, 'x'), std::string(22, 'x')}},
      {"78 characters complete without cr", std::string(78, 'y'), {std::string(78, 'y')}},
      {"cmd: completes at once", "cmd:", {"cmd:"}},
      {"what follows cmd: is the next line", "cmd:MYCALL N0CALL\r", {"cmd:", "MYCALL N0CALL"}},
      {"cmd: only as the whole line", "xcmd:\r", {"xcmd:"}},
      {"backspace removes a character", "abd\bc\r", {"abc"}},
      {"backspace on an empty line is ignored", "\b\bab\r", {"ab"}},
      {"control and high bytes are dropped",
       std::string("a\x1b[2Jb\x7f\x80\xff\x07\0c\r", 13),
       {"a[2Jbc"}},
      {"nothing completes without an end", "abc", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Lines(c.bytes), c.lines) << c.name;
}

TEST(PacketLine, BackspaceAfterSeventySevenKeepsTheLineOpen) {
  // The column falls back by one, so the 78th character still completes the line.
  std::vector<std::string> out = Lines(std::string(77, 'a') + "\bbc");
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], std::string(76, 'a') + "bc");
}

TEST(ScrollBack, TwentyThreeLinesKeepTheLastTwentyTwo) {
  ScrollBack sb;
  for (int i = 1; i <= 23; ++i) sb.Add("line " + std::to_string(i));
  EXPECT_TRUE(sb.Wrapped());
  EXPECT_EQ(sb.Index(), 2);
  EXPECT_EQ(sb.Count(), 22);
  EXPECT_EQ(sb.Newest(0).substr(0, 7), "line 23");
  EXPECT_EQ(sb.Newest(21).substr(0, 7), "line 2 ");
  EXPECT_EQ(sb.Newest(0).size(), 78u);

  platform::ScreenBuffer screen;
  // The # marks show which cells Draw left alone, and the attribute shows whether it changed
  // colours.
  screen.Fill(1, 1, 80, 25, {'#', 0x1E});
  // Drawing goes up from row 23 to row 2 with the newest line at the bottom. Those 22 rows take
  // all 22 lines, so row n shows line n.
  sb.Draw(screen, 23, 2);
  for (int row = 2; row <= 23; ++row) {
    std::string want = "line " + std::to_string(row);
    // Lines are drawn at their full 78 columns, so blanks must cover whatever stood to the right
    // of a short text.
    want.resize(78, ' ');
    EXPECT_EQ(screen.RowText(row).substr(1, 78), want) << "row " << row;
    EXPECT_EQ(screen.Get(2, row).attr, 0x1E) << "colours stay";
  }
  // Rows 1 and 24 and columns 1 and 80 are where a window has its frame, so the text must stay
  // inside them.
  EXPECT_EQ(screen.RowText(1)[1], '#');
  EXPECT_EQ(screen.RowText(24)[1], '#');
  EXPECT_EQ(screen.Get(1, 10).ch, '#');
  EXPECT_EQ(screen.Get(80, 10).ch, '#');
}

TEST(ScrollBack, DrawingStopsAtTheOldestLineBeforeWrapping) {
  ScrollBack sb;
  for (int i = 1; i <= 5; ++i) sb.Add("l" + std::to_string(i));
  platform::ScreenBuffer screen;
  screen.Fill(1, 1, 80, 25, {'#', 0x1E});
  // Five lines fill rows 15 up to 11, l5 to l1; rows 8 to 10 have no line and keep their marks.
  sb.Draw(screen, 15, 8);
  for (int row = 8; row <= 10; ++row) EXPECT_EQ(screen.Get(2, row).ch, '#') << row;
  EXPECT_EQ(screen.RowText(11).substr(1, 3), "l1 ");
  EXPECT_EQ(screen.RowText(15).substr(1, 3), "l5 ");
  ScrollBack empty;
  // An empty store draws nothing, not even blanks, so l5 is still on row 15.
  empty.Draw(screen, 15, 8);
  EXPECT_EQ(screen.RowText(15).substr(1, 3), "l5 ");
}

// No port is opened here: Feed passes the bytes directly to the stream.
class PacketDisplay : public ::testing::Test, public testing::PacketFixture {};

TEST_F(PacketDisplay, CompletedLinesScrollThroughTheRegionWhenShowing) {
  auto& screen = console.Screen();
  // The packet area: columns 2 to 79 of rows 8 to 15.
  screen.Fill(2, 8, 78, 8, {' ', 0x1E});
  station.entry.packet_display_on = true;
  for (int i = 1; i <= 9; ++i) Feed("line " + std::to_string(i) + "\r\n");
  // Rows 8..15 hold lines 2..9; the region's colour is kept.
  for (int row = 8; row <= 15; ++row) {
    EXPECT_EQ(screen.RowText(row).substr(1, 7), "line " + std::to_string(row - 6) + " ");
    EXPECT_EQ(screen.Get(2, row).attr, 0x1E);
  }
  EXPECT_EQ(screen.Get(2, 16).ch, ' ');
}

TEST_F(PacketDisplay, LinesAreStoredButNotDrawnWhileHiddenOrCovered) {
  auto& screen = console.Screen();
  screen.Fill(1, 1, 80, 25, {'.', 0x07});
  struct Case {
    const char* name;
    bool display_on, blanked, covered;
  };
  const Case cases[] = {
      {"display off", false, false, false},
      {"blanked", true, true, false},
      {"covered by a full-screen function", true, false, true},
  };
  for (const auto& c : cases) {
    station.entry.packet_display_on = c.display_on;
    station.entry.display_blanked = c.blanked;
    // Lives for one pass of the loop, so the cover is lifted before the next case and before the
    // checks that follow.
    std::optional<PacketDisplayCover> cover;
    if (c.covered) cover.emplace(station);
    int before = PacketHistory(station).Count();
    Feed("hidden\r");
    // Hiding affects only the drawing; the line still goes into the scroll-back.
    EXPECT_EQ(PacketHistory(station).Count(), before + 1) << c.name;
    EXPECT_EQ(screen.RowText(15), std::string(80, '.')) << c.name;
  }
  // The display is switched on and unblanked again, so from here only the window or a suspension
  // can keep a line off the screen.
  station.entry.display_blanked = false;
  station.entry.packet_display_on = true;
  station.windows = std::make_shared<display::WindowStack>(console, clock, *station.tones, station);
  station.windows->ShowWindow(1, 0, false);
  ASSERT_EQ(station.windows->Depth(), 1u);
  // The whole screen is compared, since a line drawn under the window could scroll any row of the
  // area.
  platform::CellGrid with_window = screen.Snapshot();
  Feed("under a window\r");
  EXPECT_EQ(screen.Snapshot(), with_window) << "a fixed window covers the packet area";
  station.windows->RemoveWindow(0);
  // Suspensions are counted: after two of them one resume still leaves the display suspended, and
  // the next line must not be drawn.
  SuspendPacketDisplay(station);
  SuspendPacketDisplay(station);
  ResumePacketDisplay(station);
  Feed("suspended\r");
  EXPECT_EQ(screen.RowText(15), std::string(80, '.'));
  ResumePacketDisplay(station);
  ResumePacketDisplay(station);  // an extra resume does not go below zero
  Feed("shown\r");
  // The dot in column 1 remains because lines are drawn from column 2.
  EXPECT_EQ(screen.RowText(15).substr(0, 8), ".shown  ");
}

TEST_F(PacketDisplay, ChimeToggleShowsTheNote) {
  // The toggle must change only the character, so the cell gets a colour of its own to check
  // afterwards.
  console.Screen().Put(79, 25, {' ', 0x30});
  ToggleChime(station);
  EXPECT_FALSE(packet().chime_on);
  EXPECT_EQ(console.Screen().Get(79, 25), (platform::Cell{' ', 0x30}));
  ToggleChime(station);
  EXPECT_EQ(console.Screen().Get(79, 25), (platform::Cell{0x0E, 0x30}));
}

TEST_F(PacketDisplay, ChimePlaysThreeFallingTriplesThenSilence) {
  Chime(station);  // returns at once; the console's waits play it
  // Moves the fake clock past the end of the chime, which lasts 900 ms.
  console.Sleep({}, 2000);
  auto ev = speaker.Events();
  // Nine tones and a closing switch-off with frequency 0. Tone i starts at 100 * i ms, so i = 4 is
  // 600 Hz at 400 ms.
  ASSERT_EQ(ev.size(), 10u);
  const int tones[] = {800, 600, 400};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(ev[static_cast<size_t>(i)].hz, tones[i % 3]);
    EXPECT_EQ(ev[static_cast<size_t>(i)].at_ms, 100 * i);
  }
  EXPECT_EQ(ev[9].hz, 0);
  EXPECT_EQ(ev[9].at_ms, 900);
  // The first chime's events have to go, or the check for silence below would find them.
  speaker.ClearEvents();
  ToggleChime(station);
  Chime(station);
  EXPECT_TRUE(speaker.Events().empty());
}

}  // namespace
}  // namespace mx
