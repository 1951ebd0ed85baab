// End to end on a real terminal emulator: term-probe runs in a tmux pane, draws its pattern,
// reads keys sent with `tmux send-keys`, and ends; the pane must then show the shell's screen
// and terminal modes as they were. Skipped where tmux is missing or cannot start a server.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

namespace {

// Returns only what the command prints to standard output. If popen fails, the result is empty and
// *status is left alone, so a caller that tests it must preset it to a failing value.
std::string RunCommand(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return out;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  int st = pclose(p);
  if (status) *status = st;
  return out;
}

// Makes one shell word of the text: a single quote closes the quoting, adds an escaped quote and
// opens it again, so it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The condition is tested before the clock, so it runs at least once, and a wait may overrun ms by
// one nap and one slow call of done.
bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
  auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Owns a private tmux server whose socket lies in a fresh temporary directory, so killing it does
// not touch the user's own sessions. If set-up fails, started() stays false.
class TmuxPane {
 public:
  TmuxPane() {
    char dir[] = "/tmp/mx-tmux-XXXXXX";
    if (mkdtemp(dir) == nullptr) return;
    dir_ = dir;
    int status = -1;
    // An empty configuration, a fixed size and a fixed prompt keep the user's tmux settings and
    // prompt out of the captures.
    RunCommand(
        Tmux("-f /dev/null new-session -d -s probe -x 100 -y 30 " + Quote("env PS1='$ ' /bin/sh")) +
            " 2>&1",
        &status);
    started_ = status == 0;
  }
  ~TmuxPane() {
    // The server goes first, since its socket is in the directory removed next.
    if (started_) RunCommand(Tmux("kill-server") + " 2>/dev/null");
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  bool started() const { return started_; }
  const std::string& dir() const { return dir_; }

  void SendKeys(const std::string& keys) { RunCommand(Tmux("send-keys -t probe " + keys)); }
  void TypeLine(const std::string& line) {
    // -l sends the text as characters, not as key names. The escaped semicolon gets past the shell
    // to tmux, where it starts a second send-keys that presses a real Enter.
    SendKeys("-l " + Quote(line) + " \\; send-keys -t probe Enter");
  }
  std::string Capture(bool escapes = false) {
    return RunCommand(Tmux(std::string("capture-pane -p ") + (escapes ? "-e " : "") + "-t probe"));
  }
  bool WaitForText(const std::string& text) {
    return WaitFor([&] { return Capture().find(text) != std::string::npos; });
  }

 private:
  std::string Tmux(const std::string& args) const {
    return "tmux -S " + Quote(dir_ + "/socket") + " " + args;
  }
  std::string dir_;
  bool started_ = false;
};

TEST(TerminalConsoleInTmux, DrawsReadsKeysAndRestoresThePane) {
  if (RunCommand("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  const std::string probe = MX_BINARY_DIR "/bin/term-probe";
  if (access(probe.c_str(), X_OK) != 0) GTEST_SKIP() << "term-probe is not built";
  TmuxPane pane;
  if (!pane.started()) GTEST_SKIP() << "tmux cannot start a server here";

  const std::string log = pane.dir() + "/keys";
  // The echoed words go through tr so that the lower-case text appears only once the command has
  // run; the typed line itself shows BEFORE-PROBE.
  pane.TypeLine("stty -g > " + pane.dir() + "/modes-before; echo BEFORE-PROBE | tr A-Z a-z");
  ASSERT_TRUE(pane.WaitForText("before-probe"));
  // The typed line shows probe-exit-$?, so a match on probe-exit-0 can come only from the echo
  // after the probe has ended.
  pane.TypeLine("SHELL=/bin/sh " + probe + " --keys-log " + log +
                " --seconds 20; echo probe-exit-$?; stty -g > " + pane.dir() + "/modes-after");
  ASSERT_TRUE(pane.WaitForText("PROBE READY")) << pane.Capture();

  std::string screen = pane.Capture();
  EXPECT_NE(screen.find("\u2554\u2550\u2550\u2550"), std::string::npos) << screen;
  EXPECT_NE(screen.find("\u263A\u263B\u2665\u2666"), std::string::npos) << screen;
  EXPECT_NE(screen.find("\u2514\u2534\u252C\u251C\u2500\u253C"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("before-probe"), std::string::npos) << "not on the alternate screen";
  std::string coloured = pane.Capture(true);
  EXPECT_NE(coloured.find("44m"), std::string::npos) << "no blue background drawn";

  // One key at a time, each waited for, so Esc is not taken as an Alt prefix of the next.
  std::string expected;
  // Waits on the log's length alone: each word is four characters and a newline, so after F1 and
  // M-x the log must hold 10 bytes. The words themselves are compared once, after the last key.
  auto press = [&](const char* tmux_name, const char* word) {
    expected += std::string(word) + "\n";
    pane.SendKeys(tmux_name);
    EXPECT_TRUE(WaitFor([&] { return ReadFile(log).size() >= expected.size(); }))
        << "no key word for " << tmux_name;
  };
  press("F1", "3B00");
  press("M-x", "2D00");
  press("BTab", "0F00");
  press("C-Left", "7300");
  press("S-F8", "5B00");
  press("M-F1", "6800");
  press("M--", "8200");

  // Alt-O: the shell gets the normal screen and the terminal; after it exits the probe's
  // screen comes back whole.
  press("M-o", "1800");
  ASSERT_TRUE(pane.WaitForText("exit it to come back")) << pane.Capture();
  EXPECT_NE(pane.Capture().find("before-probe"), std::string::npos);
  pane.TypeLine("echo CHILD-$((6*7)); exit 3");
  ASSERT_TRUE(pane.WaitForText("shell ended: 3")) << pane.Capture();
  screen = pane.Capture();
  EXPECT_NE(screen.find("PROBE READY"), std::string::npos) << screen;
  EXPECT_NE(screen.find("\u2554\u2550\u2550\u2550"), std::string::npos) << screen;

  press("Escape", "011B");
  EXPECT_EQ(ReadFile(log), expected);

  ASSERT_TRUE(pane.WaitForText("probe-exit-0")) << pane.Capture();
  // The shell's redirection creates the file before stty writes to it, so waiting for it to exist
  // would not be enough.
  ASSERT_TRUE(WaitFor([&] { return !ReadFile(pane.dir() + "/modes-after").empty(); }));
  screen = pane.Capture();
  EXPECT_NE(screen.find("before-probe"), std::string::npos) << "the shell's screen is gone";
  EXPECT_EQ(screen.find("PROBE READY"), std::string::npos) << screen;
  EXPECT_EQ(ReadFile(pane.dir() + "/modes-after"), ReadFile(pane.dir() + "/modes-before"));
}

}  // namespace
