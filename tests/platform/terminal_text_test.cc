// Text bound for a terminal: the sequences hostile data carries come out as pictures, the
// letters of every language and the program's own line layout pass, and a stream to a pipe
// stays byte-exact.
#include "platform/terminal_text.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <sstream>

namespace mx::platform {
namespace {

TEST(VisibleText, ControlsBecomePicturesAndLettersPass) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"\x1b[2J", "\u241b[2J"},                      // clears the screen
      {"\x1b[6n", "\u241b[6n"},                      // makes the terminal answer
      {"\x1b]0;owned\x07", "\u241b]0;owned\u2407"},  // retitles the window
      {"a\rb\bc\x7f", "a\u240db\u2408c\u2421"},      // overwrites what is shown
      {"\xc2\x9b"
       "2J",
       "\ufffd2J"},  // CSI as UTF-8
      {"\x9b"
       "2J",
       "\ufffd2J"},  // CSI as a raw 8-bit byte
      {"J\xc3\xbcrgen \xe2\x82\xac \xf0\x9f\x93\xbb",
       "J\xc3\xbcrgen \xe2\x82\xac \xf0\x9f\x93\xbb"},
      {"\xc2\xa0\xc2\xb0", "\xc2\xa0\xc2\xb0"},  // no-break space, degree
      {"name\tQTH\n", "name\tQTH\n"},            // the program's own layout
      {"<EOR>\r\n<CALL", "<EOR>\r\n<CALL"},      // ADIF's line ends
      {"over\r\x1b", "over\u240d\u241b"},        // a carriage return alone
      {"end\r", "end\u240d"},                    // held to the end, then shown
      {"M\x81nchen", "M\ufffdnchen"},            // CP437 letter: no C1 left raw
      {"end\xc2", "end\xc2"},                    // a lead byte at the end
  };
  for (const Case& c : cases) EXPECT_EQ(VisibleText(c.in), c.out) << c.in;
}

TEST(TerminalTextGuard, FiltersForATerminalAcrossWritesAndPassesAPipeByteExact) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  const std::string hostile = "K1ABC \x1b[2J \xc2";
  std::ostringstream terminal, piped;
  {
    TerminalTextGuard on_terminal(terminal, slave), on_pipe(piped, pipe_fds[1]);
    terminal << hostile << "\x9b" << std::endl;  // the C1 split over two writes
    piped << hostile << "\x9b" << std::endl;
  }
  EXPECT_EQ(terminal.str(), "K1ABC \u241b[2J \ufffd\n");
  EXPECT_EQ(piped.str(), hostile + "\x9b\n");
  terminal << "\x1b";  // the stream's own buffer is back
  EXPECT_EQ(terminal.str().back(), '\x1b');
  for (int fd : {master, slave, pipe_fds[0], pipe_fds[1]}) close(fd);
}

}  // namespace
}  // namespace mx::platform
