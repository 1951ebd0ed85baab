// The terminal console on a pseudo-terminal: the test holds the terminal's side (the master),
// types keys into it and reads what the console draws. Output is read up to a marker the test
// writes after the console's own bytes, so no read has to guess when drawing has finished.
#include "platform/terminal_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/speaker.h"
#include "platform/tone_schedule.h"

namespace mx::platform {
namespace {

constexpr std::string_view kMarker = "\x1b[999;999Hmarker-end";

class Pty {
 public:
  Pty(int cols, int rows) {
    winsize ws = {};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    char name[128];
    ok_ = openpty(&master_, &slave_, name, nullptr, &ws) == 0;
    if (ok_) path_ = name;
  }
  ~Pty() {
    if (ok_) {
      if (master_ >= 0) close(master_);
      close(slave_);
    }
  }
  bool ok() const { return ok_; }
  const std::string& path() const { return path_; }

  void Type(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void Resize(int cols, int rows) {
    SetSize(cols, rows);
    raise(SIGWINCH);  // the pty is not our controlling terminal, so the kernel sends none
  }
  // What an emulator does when it honours a window-size request: the size changes, and (the
  // pty being nobody's controlling terminal here) no signal comes.
  void SetSize(int cols, int rows) {
    winsize ws = {};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &ws);
  }
  std::pair<int, int> Size() const {
    winsize ws = {};
    ioctl(master_, TIOCGWINSZ, &ws);
    return {ws.ws_col, ws.ws_row};
  }
  // Reads what the program writes until text has come (true) or ms have passed.
  bool ReadUntil(std::string_view text, int ms, std::string* seen) {
    auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (seen->find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      pollfd p = {master_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      char buf[4096];
      ssize_t n = read(master_, buf, sizeof buf);
      if (n > 0) seen->append(buf, static_cast<size_t>(n));
    }
    return true;
  }
  // The terminal window is closed.
  void HangUp() {
    close(master_);
    master_ = -1;
  }
  termios Modes() const {
    termios t = {};
    tcgetattr(slave_, &t);
    return t;
  }
  // Everything drawn since the last call.
  std::string Output() {
    ssize_t w = write(slave_, kMarker.data(), kMarker.size());
    EXPECT_EQ(w, static_cast<ssize_t>(kMarker.size()));
    std::string out;
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (out.find(kMarker) == std::string::npos && std::chrono::steady_clock::now() < give_up) {
      pollfd p = {master_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[4096];
      ssize_t n = read(master_, buf, sizeof buf);
      if (n > 0) out.append(buf, static_cast<size_t>(n));
    }
    size_t at = out.find(kMarker);
    EXPECT_NE(at, std::string::npos) << "the terminal's output did not arrive";
    return at == std::string::npos ? out : out.substr(0, at);
  }

 private:
  bool ok_ = false;
  int master_ = -1, slave_ = -1;
  std::string path_;
};

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}

class TerminalConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!pty_.ok()) GTEST_SKIP() << "no pseudo-terminal available";
    found_modes_ = pty_.Modes();
  }

  std::unique_ptr<TerminalConsole> OpenConsole(const std::string& term = "xterm-256color") {
    Status status;
    TerminalConsole::Options options;
    options.tty_path = pty_.path();
    options.term_type = term;
    auto console = TerminalConsole::Open(&status, options);
    EXPECT_TRUE(console != nullptr) << status.ToString();
    return console;
  }

  // Waits (bounded) for the next key the console decodes.
  static std::optional<KeyWord> NextKey(TerminalConsole& c) {
    for (int i = 0; i < 20; ++i) {
      if (c.WaitInput({}, 100)) return c.TakeKey();
    }
    return std::nullopt;
  }

  Pty pty_{80, 25};
  termios found_modes_{};
};

TEST_F(TerminalConsoleTest, OpenTakesTheTerminalAndCloseGivesItBackAsFound) {
  auto console = OpenConsole();
  ASSERT_TRUE(console);
  std::string opened = pty_.Output();
  EXPECT_NE(opened.find("\x1b[?1049h"), std::string::npos) << "alternate screen not entered";
  termios raw = pty_.Modes();
  EXPECT_FALSE(raw.c_lflag & (ECHO | ICANON | ISIG));
  EXPECT_FALSE(raw.c_iflag & (ICRNL | IXON | ISTRIP));
  EXPECT_FALSE(console->Monochrome());

  console->Screen().SetCursorShape(CursorShape::kHidden);
  console->Present();
  console->Close();
  console->Close();  // a second close is harmless
  std::string closed = pty_.Output();
  EXPECT_NE(closed.find("\x1b[?1049l"), std::string::npos) << "alternate screen not left";
  EXPECT_NE(closed.find("\x1b[?25h"), std::string::npos) << "cursor not made visible";
  EXPECT_TRUE(SameModes(pty_.Modes(), found_modes_));
  struct sigaction now = {};
  sigaction(SIGTERM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST_F(TerminalConsoleTest, OnlyOneConsoleAtATime) {
  auto first = OpenConsole();
  ASSERT_TRUE(first);
  Status status;
  TerminalConsole::Options options;
  options.tty_path = pty_.path();
  EXPECT_EQ(TerminalConsole::Open(&status, options), nullptr);
  EXPECT_EQ(status.code(), StatusCode::kBusy);
}

TEST_F(TerminalConsoleTest, OpenFailsCleanlyOnAnUnknownTerminalType) {
  Status status;
  TerminalConsole::Options options;
  options.tty_path = pty_.path();
  options.term_type = "no-such-terminal-type";
  EXPECT_EQ(TerminalConsole::Open(&status, options), nullptr);
  EXPECT_FALSE(status.ok());
  EXPECT_NE(status.message().find("no-such-terminal-type"), std::string::npos);
  EXPECT_TRUE(SameModes(pty_.Modes(), found_modes_));
  EXPECT_TRUE(OpenConsole() != nullptr) << "a failed open must not keep the terminal";
}

// A terminal without cursor addressing gets one clear line and nothing drawn on it.
TEST_F(TerminalConsoleTest, ATerminalThatCannotAddressTheCursorIsRefused) {
  for (const char* type : {"dumb"}) {
    Status status;
    TerminalConsole::Options options;
    options.tty_path = pty_.path();
    options.term_type = type;
    EXPECT_EQ(TerminalConsole::Open(&status, options), nullptr) << type;
    EXPECT_NE(status.message().find(std::string("\"") + type + "\" cannot move the cursor"),
              std::string::npos)
        << status.message();
    EXPECT_NE(status.message().find("TERM=xterm-256color"), std::string::npos);
    EXPECT_EQ(pty_.Output(), "") << type << ": the terminal was written to";
    EXPECT_TRUE(SameModes(pty_.Modes(), found_modes_));
  }
}

class SmallTerminalTest : public TerminalConsoleTest {
 protected:
  Status OpenSmall(int wait_ms, std::unique_ptr<TerminalConsole>* console) {
    Status status;
    TerminalConsole::Options options;
    options.tty_path = pty_.path();
    options.term_type = "xterm-256color";
    options.resize_wait_ms = wait_ms;
    *console = TerminalConsole::Open(&status, options);
    return status;
  }
};

// An emulator that honours the request: the program opens at 80 x 25 and the terminal is
// asked back to 80 x 24 at exit.
TEST_F(SmallTerminalTest, ATerminalThatGrowsWhenAskedIsUsedAndPutBackAtClose) {
  pty_.SetSize(80, 24);
  std::string seen;
  std::thread emulator([&] {
    if (pty_.ReadUntil("\x1b[8;25;80t", 5000, &seen)) pty_.SetSize(80, 25);
  });
  std::unique_ptr<TerminalConsole> console;
  Status status = OpenSmall(5000, &console);
  emulator.join();
  ASSERT_TRUE(console) << status.ToString();
  EXPECT_NE(seen.find("\x1b[8;25;80t"), std::string::npos) << "no window-size request";
  EXPECT_FALSE(console->TooSmall());
  EXPECT_EQ(console->TerminalRows(), 25);
  console->Screen().WriteText(1, 25, "BOTTOM ROW", 0x1F);
  console->Present();
  EXPECT_NE(pty_.Output().find("BOTTOM ROW"), std::string::npos);

  console->Close();
  std::string closed = pty_.Output();
  size_t left = closed.find("\x1b[?1049l"), restore = closed.find("\x1b[8;24;80t");
  ASSERT_NE(restore, std::string::npos) << "the old size was not asked for at exit";
  EXPECT_LT(left, restore) << "the size must be restored on the terminal's own screen";
  EXPECT_TRUE(SameModes(pty_.Modes(), found_modes_));
}

// A terminal that ignores the request (tmux, the Linux console) is refused with the size it
// has and how to get 80 x 25; a too-narrow one is asked for width only, never fewer rows.
TEST_F(SmallTerminalTest, ATerminalThatStaysSmallIsRefusedAndLeftAsFound) {
  pty_.SetSize(60, 30);
  std::unique_ptr<TerminalConsole> console;
  Status status = OpenSmall(300, &console);
  EXPECT_EQ(console, nullptr);
  EXPECT_EQ(status.code(), StatusCode::kUnsupported);
  EXPECT_NE(status.message().find("this one is 60 x 30\nand did not grow when asked"),
            std::string::npos)
      << status.message();
  EXPECT_NE(status.message().find("at least 80 columns wide and\n25 rows high"), std::string::npos);
  std::string out = pty_.Output();
  EXPECT_NE(out.find("\x1b[8;30;80t"), std::string::npos) << "asked for the wrong size";
  EXPECT_NE(out.find("\x1b[?1049l"), std::string::npos) << "alternate screen not left";
  EXPECT_EQ(pty_.Size(), std::make_pair(60, 30));
  EXPECT_TRUE(SameModes(pty_.Modes(), found_modes_));
  pty_.SetSize(80, 25);
  EXPECT_TRUE(OpenConsole() != nullptr) << "a refused open must not keep the terminal";
}

// The restore asks for the old size only when the terminal is still as this program left it
// (or as it was found, an answer may come late): never over a size the operator chose since.
TEST(TerminalSize, TheOldSizeIsRestoredUnlessTheOperatorResizedSince) {
  const TermSize found{80, 24}, asked{80, 25};
  struct Case {
    TermSize now;
    bool restore;
  } cases[] = {{{80, 25}, true}, {{80, 24}, true}, {{120, 40}, false}, {{0, 0}, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(ShouldRestoreSize(found, asked, c.now), c.restore) << c.now.cols << "x" << c.now.rows;
  }
  EXPECT_EQ(GrownToScreen({100, 24}), (TermSize{100, 25}));
  EXPECT_EQ(ResizeRequest({100, 25}), "\x1b[8;25;100t");
}

TEST_F(TerminalConsoleTest, CellsAreDrawnAsGlyphsAndControlCodesNeverReachTheTerminal) {
  auto console = OpenConsole();
  ASSERT_TRUE(console);
  pty_.Output();
  ScreenBuffer& s = console->Screen();
  const uint8_t box[] = {0xC9, 0xCD, 0xBB};
  for (int i = 0; i < 3; ++i) s.Put(1 + i, 1, {box[i], 0x1F});
  const uint8_t controls[] = {0x07, 0x08, 0x0A, 0x0D, 0x1B, 0x9B};
  for (int i = 0; i < 6; ++i) s.Put(10 + i, 3, {controls[i], 0x07});
  console->Present();
  std::string out = pty_.Output();
  EXPECT_NE(out.find("\u2554\u2550\u2557"), std::string::npos);
  EXPECT_NE(out.find("\u2022\u25D8\u25D9\u266A\u2190\u00A2"), std::string::npos);
  EXPECT_EQ(out.find('\a'), std::string::npos);
  EXPECT_EQ(out.find('\b'), std::string::npos);
}

TEST_F(TerminalConsoleTest, PresentWritesOnlyWhatChanged) {
  for (const char* term : {"xterm-256color", "screen", "linux"}) {
    auto console = OpenConsole(term);
    ASSERT_TRUE(console);
    ScreenBuffer& s = console->Screen();
    s.Fill(1, 1, 80, 25, {'.', 0x1E});
    s.SetCursor(20, 4);
    console->Present();
    EXPECT_GT(pty_.Output().size(), 2000u);

    // One typed character: the cell and the cursor moving on.
    s.Put(20, 4, {'K', 0x4F});
    s.SetCursor(21, 4);
    console->Present();
    std::string typed = pty_.Output();
    EXPECT_NE(typed.find('K'), std::string::npos);
    EXPECT_LT(typed.size(), 64u) << term << " bytes: " << typed.size();

    console->Present();
    EXPECT_EQ(pty_.Output(), "");
  }
}

TEST_F(TerminalConsoleTest, KeysTypedAtTheTerminalAreDecoded) {
  auto console = OpenConsole();
  ASSERT_TRUE(console);
  pty_.Type("\x1bOP\x1bx\x1b[Z\xc3\xa9\r");
  EXPECT_EQ(NextKey(*console), key::F(1));
  EXPECT_EQ(NextKey(*console), AltKey('x'));
  EXPECT_EQ(NextKey(*console), key::kShiftTab);
  EXPECT_EQ(NextKey(*console), MakeKey(0, 0x82));
  EXPECT_EQ(NextKey(*console), key::kEnter);
  // A lone Esc comes out once its short timeout has passed.
  pty_.Type("\x1b");
  EXPECT_EQ(NextKey(*console), key::kEsc);
  console->PushKey(key::kF1);
  EXPECT_TRUE(console->KeyReady());
  EXPECT_EQ(console->TakeKey(), key::kF1);
  EXPECT_FALSE(console->KeyReady());
}

TEST_F(TerminalConsoleTest, WaitInputEndsOnTimeoutExtraDescriptorAndWakeUp) {
  auto console = OpenConsole();
  ASSERT_TRUE(console);
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(console->WaitInput({}, 30));
  // It waited rather than returning at once (the wait is counted in whole milliseconds).
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(25));

  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  int extra[] = {fds[0]};
  EXPECT_FALSE(console->WaitInput(extra, 5000));
  close(fds[0]);
  close(fds[1]);

  // A wake-up from another thread (the tick drawing the countdown) presents its cells.
  std::thread ticker([&] {
    console->Screen().WriteText(70, 1, "9:58", 0x4F);
    console->WakeUp();
  });
  EXPECT_FALSE(console->WaitInput({}, 5000));
  ticker.join();
  EXPECT_NE(pty_.Output().find("9:58"), std::string::npos);
}

TEST_F(TerminalConsoleTest, TimedWorkRunsInTheWaitsAndASleepKeepsTheKeys) {
  auto console = OpenConsole();
  ASSERT_TRUE(console);
  RealClock clock;
  FakeSpeaker speaker(clock);
  ToneSchedule tones(speaker, clock, [&] { console->WakeUp(); });
  console->SetTimedWork(&tones);
  // A tone begun on another thread (the ID timer's tick) while the program waits: the wait
  // takes the tone's end as a deadline of its own and silences it on time.
  const Tone tone[] = {{800, 60}};
  std::thread ticker([&] { tones.Play(tone); });
  ticker.join();
  for (int i = 0; i < 3 && tones.Sounding(); ++i) console->WaitInput({}, 400);
  EXPECT_FALSE(tones.Sounding());
  auto ev = speaker.Events();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[1].hz, 0);
  EXPECT_GE(ev[1].at_ms - ev[0].at_ms, 60);
  EXPECT_LT(ev[1].at_ms - ev[0].at_ms, 350) << "ended inside the 400 ms wait, not after it";

  // A sleep is not ended by a key; the key waits for the next read.
  pty_.Type("a");
  console->Sleep({}, 50);
  EXPECT_EQ(NextKey(*console), KeyForChar('a'));
  console->SetTimedWork(nullptr);
}

TEST_F(TerminalConsoleTest, BellFromAnotherThreadRingsOnce) {
  auto console = OpenConsole();
  ASSERT_TRUE(console);
  pty_.Output();
  std::thread ticker([&] { console->Bell(); });
  ticker.join();
  EXPECT_EQ(pty_.Output(), "\a");
}

TEST_F(TerminalConsoleTest, ASmallTerminalShowsANoticeUntilItIsLargeEnough) {
  auto console = OpenConsole();
  ASSERT_TRUE(console);
  console->Screen().WriteText(1, 1, "CONTACT ENTRY", 0x1F);
  console->Present();
  pty_.Output();

  pty_.Resize(60, 20);
  EXPECT_FALSE(console->WaitInput({}, 0));
  EXPECT_TRUE(console->TooSmall());
  std::string notice = pty_.Output();
  EXPECT_NE(notice.find("Marantix needs a terminal of at least 80 x 25;"), std::string::npos);
  EXPECT_NE(notice.find("this one is 60 x 20"), std::string::npos) << notice;
  console->Screen().WriteText(1, 2, "while small", 0x1F);
  console->Present();
  EXPECT_EQ(pty_.Output().find("while small"), std::string::npos);

  pty_.Resize(100, 30);
  EXPECT_FALSE(console->WaitInput({}, 0));
  EXPECT_FALSE(console->TooSmall());
  std::string out = pty_.Output();
  EXPECT_NE(out.find("CONTACT ENTRY"), std::string::npos);
  EXPECT_NE(out.find("while small"), std::string::npos);
}

TEST_F(TerminalConsoleTest, EveryTerminatingSignalIsNotedAndEndsTheWait) {
  for (int sig : {SIGTERM, SIGQUIT, SIGHUP, SIGINT, SIGUSR1, SIGALRM, SIGXCPU, SIGRTMIN + 2}) {
    SCOPED_TRACE(strsignal(sig));
    auto console = OpenConsole();
    ASSERT_TRUE(console);
    EXPECT_FALSE(console->QuitRequested());
    raise(sig);
    EXPECT_TRUE(console->QuitRequested());
    EXPECT_EQ(console->QuitSignal(), sig);
    EXPECT_FALSE(console->WaitInput({}, -1));
    console->Close();
    struct sigaction now = {};
    sigaction(sig, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL) << "not put back as found";
  }
}

TEST_F(TerminalConsoleTest, SignalsOfOurOwnWritesAreIgnoredSoTheWriteReportsIt) {
  auto console = OpenConsole();
  ASSERT_TRUE(console);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);  // a printer FIFO whose reader went away
  EXPECT_EQ(write(fds[1], "x", 1), -1);
  EXPECT_EQ(errno, EPIPE);
  close(fds[1]);
  raise(SIGXFSZ);
  EXPECT_FALSE(console->QuitRequested());
  console->Close();
  struct sigaction now = {};
  sigaction(SIGPIPE, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST_F(TerminalConsoleTest, AClosedTerminalEndsTheWaitInsteadOfSpinning) {
  auto console = OpenConsole();
  ASSERT_TRUE(console);
  pty_.HangUp();
  EXPECT_FALSE(console->WaitInput({}, 5000));
  EXPECT_TRUE(console->QuitRequested());
  EXPECT_EQ(console->QuitSignal(), SIGHUP);
  console->Close();
}

TEST_F(TerminalConsoleTest, SuspendGivesTheTerminalBackAndResumeRedrawsIt) {
  auto console = OpenConsole();
  ASSERT_TRUE(console);
  console->Screen().WriteText(5, 5, "LOGBOOK", 0x1F);
  console->Present();
  pty_.Output();

  console->Suspend();
  EXPECT_NE(pty_.Output().find("\x1b[?1049l"), std::string::npos);
  EXPECT_TRUE(SameModes(pty_.Modes(), found_modes_));
  console->Bell();  // the child owns the terminal now
  EXPECT_EQ(pty_.Output().find('\a'), std::string::npos);

  console->Resume();
  std::string out = pty_.Output();
  EXPECT_NE(out.find("\x1b[?1049h"), std::string::npos);
  EXPECT_NE(out.find("LOGBOOK"), std::string::npos);
  EXPECT_FALSE(pty_.Modes().c_lflag & (ECHO | ICANON));
}

// xterm reports Ctrl-Enter apart from Enter only when asked (modifyOtherKeys); the request is
// taken back whenever the terminal is handed over, and only xterm-like types get it.
TEST_F(TerminalConsoleTest, ModifiedKeysAreAskedForAndTakenBackWithTheTerminal) {
  constexpr std::string_view kOn = "\x1b[>4;1m", kOff = "\x1b[>4m";
  auto console = OpenConsole();
  ASSERT_TRUE(console);
  EXPECT_NE(pty_.Output().find(kOn), std::string::npos) << "modifyOtherKeys not asked for";
  pty_.Type("\x1b[27;5;13~");
  EXPECT_EQ(NextKey(*console), key::kCtrlEnter);

  console->Suspend();
  std::string handed = pty_.Output();
  EXPECT_NE(handed.find(kOff), std::string::npos) << "a child would get modified keys";
  console->Resume();
  EXPECT_NE(pty_.Output().find(kOn), std::string::npos) << "not asked again after the child";
  console->Close();
  EXPECT_NE(pty_.Output().find(kOff), std::string::npos) << "left on at exit";

  console = OpenConsole("linux");
  ASSERT_TRUE(console);
  console->Close();
  EXPECT_EQ(pty_.Output().find("\x1b[>4"), std::string::npos) << "sent to a non-xterm type";
}

TEST_F(TerminalConsoleTest, AttributesBecomeTheRightColoursAndRenditions) {
  // The PC numbers colours blue = 1, red = 4; terminals the other way round. Each case draws
  // one cell on a blank screen and looks for the rendition the terminal type defines.
  struct Case {
    const char* term;
    uint8_t attr;
    std::vector<std::string> wanted;
  } cases[] = {
      {"xterm-256color", 0x1F, {"\x1b[97m", "\x1b[44m"}},  // bright white on blue
      {"xterm-256color", 0x4E, {"\x1b[93m", "\x1b[41m"}},  // yellow on red
      {"xterm-256color", 0x31, {"\x1b[34m", "\x1b[46m"}},  // blue on cyan
      {"xterm-256color", 0x8A, {"5m", "\x1b[92m"}},        // blinking light green
      {"screen", 0x1E, {"1m", "\x1b[33m", "\x1b[44m"}},    // yellow is bold brown here
      {"vt100", 0x70, {"7m"}},                             // monochrome: reverse
      {"vt100", 0x01, {"4m"}},                             // monochrome: underline
      {"vt100", 0x0F, {"1m"}},                             // monochrome: bright
  };
  for (const Case& c : cases) {
    auto console = OpenConsole(c.term);
    ASSERT_TRUE(console) << c.term;
    console->Present();
    pty_.Output();
    console->Screen().Put(40, 12, {'W', c.attr});
    console->Present();
    std::string out = pty_.Output();
    for (const std::string& w : c.wanted) {
      EXPECT_NE(out.find(w), std::string::npos)
          << c.term << " attribute " << int(c.attr) << " lacks " << w.substr(1);
    }
  }
}

TEST_F(TerminalConsoleTest, TerminalsWithFewOrNoColours) {
  struct Case {
    const char* term;
    bool monochrome;
  } cases[] = {{"xterm", false}, {"screen", false}, {"linux", false}, {"vt100", true}};
  for (const Case& c : cases) {
    auto console = OpenConsole(c.term);
    ASSERT_TRUE(console) << c.term;
    EXPECT_EQ(console->Monochrome(), c.monochrome) << c.term;
    ScreenBuffer& s = console->Screen();
    for (int a = 0; a < 256; ++a) s.Put(1 + a % 80, 1 + a / 80, {'Q', static_cast<uint8_t>(a)});
    s.WriteText(1, 10, "text", 0x70);
    console->Present();
    EXPECT_NE(pty_.Output().find("text"), std::string::npos) << c.term;
    console->Close();
    EXPECT_TRUE(SameModes(pty_.Modes(), found_modes_)) << c.term;
  }
}

}  // namespace
}  // namespace mx::platform
