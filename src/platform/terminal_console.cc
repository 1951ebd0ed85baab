#include "platform/terminal_console.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/cp437.h"
#include "platform/terminal_size.h"
#include "platform/terminal_type.h"

// Last: curses.h defines macros (move, clear, erase, refresh, timeout) that must not meet
// other headers.
#include <ncursesw/curses.h>

namespace mx::platform {
namespace {

// The one console's signal plumbing. A handler may only touch lock-free atomics and write().
std::atomic<bool> g_console_open{false};
std::atomic<int> g_signal_fd{-1};
std::atomic<int> g_quit_signal{0};

// Every signal whose default would end the program asks it to end instead, so the exit
// handler closes the log and the terminal is given back (the real-time signals are added at
// install time). The faults (SIGSEGV and the like) keep their defaults: nothing can be trusted
// after one.
constexpr int kQuitSignals[] = {SIGTERM,   SIGHUP,  SIGINT,  SIGQUIT, SIGUSR1,   SIGUSR2, SIGALRM,
                                SIGVTALRM, SIGPROF, SIGXCPU, SIGPWR,  SIGSTKFLT, SIGIO};
// Raised by a write of our own (a printer FIFO whose reader went away, a file past the size
// limit): ignored, so the write fails with EPIPE or EFBIG and its caller reports it.
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};

extern "C" void OnSignal(int sig) {
  int saved_errno = errno;
  if (sig != SIGWINCH) {
    int none = 0;
    g_quit_signal.compare_exchange_strong(none, sig);
  }
  int fd = g_signal_fd.load();
  if (fd >= 0) {
    uint8_t b = static_cast<uint8_t>(sig);
    ssize_t ignored = write(fd, &b, 1);
    (void)ignored;
  }
  errno = saved_errno;
}

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The PC's colour numbers (blue = 1, red = 4) in the terminal's order (red = 1, blue = 4).
constexpr short kAnsi[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                            COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MX_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(MX_ADDRESS_SANITIZER)
// ncurses keeps one block from its first newterm() for the life of the process (its
// "prescreen"); freeing it is only possible by ending the process through ncurses. Not ours to
// fix, so the leak checker is told about it here, where the program starts using ncurses.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:new_prescr\n";
}
#endif

std::unique_ptr<TerminalConsole> TerminalConsole::Open(Status* status, const Options& options) {
  bool expected = false;
  if (!g_console_open.compare_exchange_strong(expected, true)) {
    *status = Status::Error(StatusCode::kBusy, "the terminal is already in use by this program");
    return nullptr;
  }
  std::unique_ptr<TerminalConsole> console(new TerminalConsole());
  console->owns_process_slot_ = true;
  Status s = console->Start(options);
  if (!s.ok()) {
    console->Close();
    *status = s;
    return nullptr;
  }
  *status = Status::Ok();
  return console;
}

TerminalConsole::~TerminalConsole() {
  Close();
}

Status TerminalConsole::Start(const Options& options) {
  decoder_ = KeyDecoder(options.esc_timeout_ms);
  g_quit_signal = 0;
  tty_fd_ = open(options.tty_path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty_fd_ < 0) return Status::FromErrno(errno, "cannot open the terminal " + options.tty_path);
  if (!isatty(tty_fd_)) {
    return Status::Error(StatusCode::kUnsupported, options.tty_path + " is not a terminal");
  }
  if (tcgetattr(tty_fd_, &saved_termios_) != 0) {
    return Status::FromErrno(errno, "cannot read the terminal's modes");
  }
  have_saved_termios_ = true;

  const char* type = options.term_type.empty() ? std::getenv("TERM") : options.term_type.c_str();
  if (type == nullptr || *type == '\0') {
    return Status::Error(StatusCode::kUnsupported, "TERM is not set: the terminal type is unknown");
  }

  // Glyphs are written as UTF-8; ncursesw needs a UTF-8 character type for that.
  if (const char* old = setlocale(LC_CTYPE, nullptr)) saved_locale_ = old;
  const char* now = setlocale(LC_CTYPE, "");
  if (now == nullptr || std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
    setlocale(LC_CTYPE, "C.UTF-8");
  }

  wake_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake_fd_ < 0) return Status::FromErrno(errno, "cannot make the wake-up descriptor");
  if (pipe2(signal_pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    return Status::FromErrno(errno, "cannot make the signal pipe");
  }
  // Before newterm: ncurses installs its own handlers (which end the program) only where it
  // finds the default.
  if (Status s = InstallSignals(); !s.ok()) return s;

  int out_fd = fcntl(tty_fd_, F_DUPFD_CLOEXEC, 3);
  int in_fd = fcntl(tty_fd_, F_DUPFD_CLOEXEC, 3);
  curses_out_ = out_fd >= 0 ? fdopen(out_fd, "w") : nullptr;
  curses_in_ = in_fd >= 0 ? fdopen(in_fd, "r") : nullptr;
  if (curses_out_ == nullptr || curses_in_ == nullptr) {
    if (curses_out_ == nullptr && out_fd >= 0) close(out_fd);
    if (curses_in_ == nullptr && in_fd >= 0) close(in_fd);
    return Status::FromErrno(errno, "cannot open the terminal for output");
  }
  if (!TerminalCanAddressCursor(type, out_fd)) {
    return Status::Error(StatusCode::kUnsupported,
                         std::string("the terminal type \"") + type +
                             "\" cannot move the cursor, and Marantix draws a full 80 x 25 "
                             "screen; run it in a terminal emulator (xterm, GNOME Terminal, "
                             "Konsole, tmux) with TERM set to match, e.g. TERM=xterm-256color");
  }
  curses_ = newterm(type, curses_out_, curses_in_);
  if (curses_ == nullptr) {
    return Status::Error(StatusCode::kUnsupported,
                         std::string("the terminal type \"") + type +
                             "\" is not known here; try TERM=xterm-256color");
  }
  set_term(curses_);
  SetProgramModes();
  SetUpColours();
  modified_keys_wanted_ = TerminalTakesModifyOtherKeys(type);
  ReportModifiedKeys(true);

  std::lock_guard lock(out_mu_);
  open_ = true;
  UpdateSize();
  if (too_small_) AskToGrow(options.resize_wait_ms);
  if (too_small_) return Status::Error(StatusCode::kUnsupported, TooSmallRefusal(found_size_));
  PresentLocked();
  return Status::Ok();
}

TermSize TerminalConsole::DeviceSize() const {
  winsize ws = {};
  if (ioctl(tty_fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return {};
  return {ws.ws_col, ws.ws_row};
}

void TerminalConsole::WriteTty(const std::string& bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    ssize_t n = write(tty_fd_, bytes.data() + at, bytes.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the terminal is gone; nothing to ask of it
    at += static_cast<size_t>(n);
  }
}

// Asks the terminal to grow to 80 x 25 and waits (bounded) for the new size. The size is
// read again every few milliseconds as well as on SIGWINCH: a terminal that is not the
// controlling one (a pty given by path) sends no signal. A quit signal ends the wait.
void TerminalConsole::AskToGrow(int wait_ms) {
  found_size_ = {term_cols_, term_rows_};
  asked_size_ = GrownToScreen(found_size_);
  resize_asked_ = true;
  WriteTty(ResizeRequest(asked_size_));
  const int64_t give_up = NowMs() + wait_ms;
  while (too_small_ && g_quit_signal.load() == 0) {
    int64_t left = give_up - NowMs();
    if (left <= 0) break;
    pollfd p = {signal_pipe_[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(std::min<int64_t>(left, kResizeRecheckMs))) > 0) {
      uint8_t buf[64];
      while (read(signal_pipe_[0], buf, sizeof buf) > 0) {
      }
    }
    TermSize now = DeviceSize();
    if (now.cols > 0 && !(now == TermSize{term_cols_, term_rows_})) UpdateSize();
  }
}

// xterm's XTMODKEYS: modifyOtherKeys level 1 makes Ctrl-Enter (and other modified keys
// that would otherwise send what the bare key sends) arrive as CSI 27;m;c~, while Ctrl and
// Alt with letters keep their usual bytes. Giving the terminal up puts the resource back.
void TerminalConsole::ReportModifiedKeys(bool on) {
  if (!modified_keys_wanted_ || on == modified_keys_on_ || tty_fd_ < 0) return;
  WriteTty(on ? "\x1b[>4;1m" : "\x1b[>4m");
  modified_keys_on_ = on;
}

// Puts back the size found at start when this program asked for another one.
void TerminalConsole::RestoreSize() {
  if (!resize_asked_ || tty_fd_ < 0) return;
  resize_asked_ = false;
  TermSize now = DeviceSize();
  if (ShouldRestoreSize(found_size_, asked_size_, now)) WriteTty(ResizeRequest(found_size_));
}

Status TerminalConsole::InstallSignals() {
  g_signal_fd = signal_pipe_[1];
  struct sigaction handle = {}, ignore = {};
  handle.sa_handler = OnSignal;
  sigemptyset(&handle.sa_mask);
  handle.sa_flags = SA_RESTART;
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  std::vector<std::pair<int, const struct sigaction*>> wanted;
  for (int sig : kQuitSignals) wanted.emplace_back(sig, &handle);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) wanted.emplace_back(sig, &handle);
  wanted.emplace_back(SIGWINCH, &handle);
  for (int sig : kIgnoredSignals) wanted.emplace_back(sig, &ignore);
  signals_installed_ = true;
  for (const auto& [sig, action] : wanted) {
    struct sigaction old = {};
    if (sigaction(sig, action, &old) != 0) {
      int err = errno;
      RestoreSignals();
      return Status::FromErrno(err, "cannot install the signal handlers");
    }
    old_actions_.emplace_back(sig, old);
  }
  return Status::Ok();
}

void TerminalConsole::RestoreSignals() {
  if (!signals_installed_) return;
  for (const auto& [sig, old] : old_actions_) sigaction(sig, &old, nullptr);
  old_actions_.clear();
  signals_installed_ = false;
  g_signal_fd = -1;
}

void TerminalConsole::SetProgramModes() {
  raw();
  noecho();
  nonl();         // Enter arrives as CR, Ctrl-J as LF
  typeahead(-1);  // ncurses must never look at (or stop drawing for) pending input
  intrflush(stdscr, FALSE);
  // Eight clean bits in, so UTF-8 and meta-bit bytes arrive whole; one byte is enough.
  termios t;
  if (tcgetattr(tty_fd_, &t) == 0) {
    t.c_iflag &= ~(ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    t.c_cflag = (t.c_cflag & ~CSIZE) | CS8;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(tty_fd_, TCSANOW, &t);
  }
  def_prog_mode();
}

void TerminalConsole::SetUpColours() {
  palette_ = Palette::kMono;
  if (has_colors() && start_color() == OK) {
    if (COLORS >= 16 && COLOR_PAIRS >= 129) {
      palette_ = Palette::kColor16;
    } else if (COLOR_PAIRS >= 65) {
      palette_ = Palette::kColor8;
    } else if (COLOR_PAIRS >= 64) {
      palette_ = Palette::kColor8Tight;
    }
  }
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      switch (palette_) {
        case Palette::kColor16:
          init_pair(static_cast<short>(1 + bg * 16 + fg),
                    static_cast<short>(kAnsi[fg & 7] + (fg & 8)), kAnsi[bg]);
          break;
        case Palette::kColor8:
          if (fg < 8) init_pair(static_cast<short>(1 + bg * 8 + fg), kAnsi[fg], kAnsi[bg]);
          break;
        case Palette::kColor8Tight:
          if (fg < 8 && bg * 8 + fg > 0) {
            init_pair(static_cast<short>(bg * 8 + fg), kAnsi[fg], kAnsi[bg]);
          }
          break;
        case Palette::kMono:
          break;
      }
    }
  }
  FillLooks();
}

// How each attribute byte is drawn. Colour terminals with 8 colours show bright foregrounds
// as bold. A terminal with only 64 pairs lacks one for black on black: that is drawn blank,
// and dark grey on black as dim white. Without colour the monochrome adapter's rules apply:
// a background means inverse, foreground 1 on black is underlined, black on black is
// invisible, bit 3 is bright.
void TerminalConsole::FillLooks() {
  for (int a = 0; a < 256; ++a) {
    int fg = a & 0x0F, bg = (a >> 4) & 7;
    Look look;
    if (a & 0x80) look.attrs |= A_BLINK;
    switch (palette_) {
      case Palette::kColor16:
        look.pair = static_cast<short>(1 + bg * 16 + fg);
        break;
      case Palette::kColor8:
        look.pair = static_cast<short>(1 + bg * 8 + (fg & 7));
        if (fg & 8) look.attrs |= A_BOLD;
        break;
      case Palette::kColor8Tight:
        look.pair = static_cast<short>(bg * 8 + (fg & 7));
        if (fg & 8) look.attrs |= A_BOLD;
        if (look.pair == 0) {
          look.pair = 7;
          if (fg & 8) {
            look.attrs = (look.attrs & ~A_BOLD) | A_DIM;
          } else {
            look.invisible = true;
          }
        }
        break;
      case Palette::kMono:
        if (bg != 0) {
          look.attrs |= A_REVERSE;
        } else if ((fg & 7) == 1) {
          look.attrs |= A_UNDERLINE;
        } else if ((fg & 7) == 0) {
          look.invisible = true;
        }
        if (fg & 8) look.attrs |= A_BOLD;
        break;
    }
    looks_[a] = look;
  }
}

void TerminalConsole::Close() {
  {
    std::lock_guard lock(out_mu_);
    if (curses_ != nullptr) {
      set_term(curses_);
      if (!suspended_) endwin();
      delscreen(curses_);
      curses_ = nullptr;
    }
    ReportModifiedKeys(false);
    if (curses_out_ != nullptr) fclose(curses_out_);
    if (curses_in_ != nullptr) fclose(curses_in_);
    curses_out_ = curses_in_ = nullptr;
    open_ = false;
    suspended_ = false;
  }
  RestoreSize();
  RestoreSignals();
  {
    std::lock_guard lock(wake_mu_);
    CloseFd(wake_fd_);
  }
  CloseFd(signal_pipe_[0]);
  CloseFd(signal_pipe_[1]);
  if (tty_fd_ >= 0 && have_saved_termios_) tcsetattr(tty_fd_, TCSADRAIN, &saved_termios_);
  have_saved_termios_ = false;
  CloseFd(tty_fd_);
  if (!saved_locale_.empty()) {
    setlocale(LC_CTYPE, saved_locale_.c_str());
    saved_locale_.clear();
  }
  if (owns_process_slot_) {
    owns_process_slot_ = false;
    g_console_open = false;
  }
}

void TerminalConsole::Present() {
  std::lock_guard lock(out_mu_);
  PresentLocked();
}

void TerminalConsole::PresentLocked() {
  if (!open_ || suspended_ || too_small_) return;
  uint64_t generation = screen_.Generation();
  CursorState cursor = screen_.Cursor();
  if (!full_redraw_ && generation == drawn_generation_ && cursor == drawn_cursor_) return;
  CellGrid grid = screen_.Snapshot();
  if (full_redraw_) {
    werase(stdscr);
    clearok(curscr, TRUE);
  }
  for (int i = 0; i < kScreenCols * kScreenRows; ++i) {
    if (full_redraw_ || grid[i] != drawn_[i]) DrawCell(i, grid[i]);
  }
  DrawCursor(cursor);
  wnoutrefresh(stdscr);
  doupdate();
  drawn_ = grid;
  drawn_generation_ = generation;
  drawn_cursor_ = cursor;
  full_redraw_ = false;
}

void TerminalConsole::DrawCell(int index, Cell cell) {
  const Look& look = looks_[cell.attr];
  wchar_t text[2] = {look.invisible ? L' ' : static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), L'\0'};
  cchar_t cc;
  setcchar(&cc, text, static_cast<attr_t>(look.attrs), look.pair, nullptr);
  // The bottom-right cell cannot move the cursor on: ncurses reports ERR but draws it.
  mvwadd_wch(stdscr, index / kScreenCols, index % kScreenCols, &cc);
}

void TerminalConsole::DrawCursor(const CursorState& cursor) {
  int visibility = cursor.shape == CursorShape::kHidden      ? 0
                   : cursor.shape == CursorShape::kUnderline ? 1
                                                             : 2;
  if (visibility != shown_cursor_) {
    curs_set(visibility);
    shown_cursor_ = visibility;
  }
  int row = std::clamp(cursor.row, 1, kScreenRows) - 1;
  int col = std::clamp(cursor.col, 1, kScreenCols) - 1;
  wmove(stdscr, row, col);
}

// Reads the terminal's size; a change resizes ncurses' screen. The next present is whole.
void TerminalConsole::UpdateSize() {
  winsize ws = {};
  if (ioctl(tty_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0 &&
      (ws.ws_row != LINES || ws.ws_col != COLS)) {
    resizeterm(ws.ws_row, ws.ws_col);
  }
  term_cols_ = COLS;
  term_rows_ = LINES;
  too_small_ = term_cols_ < kScreenCols || term_rows_ < kScreenRows;
  full_redraw_ = true;
  if (too_small_) DrawSmallNotice();
}

void TerminalConsole::DrawSmallNotice() {
  werase(stdscr);
  clearok(curscr, TRUE);
  if (shown_cursor_ != 0) {
    curs_set(0);
    shown_cursor_ = 0;
  }
  std::vector<std::string> lines = SmallNoticeLines({term_cols_, term_rows_});
  for (size_t row = 0; row < lines.size() && row < static_cast<size_t>(term_rows_); ++row) {
    mvwaddnstr(stdscr, static_cast<int>(row), 0, lines[row].c_str(), term_cols_);
  }
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalConsole::HandleSignals() {
  uint8_t buf[64];
  bool resized = false;
  ssize_t n;
  while ((n = read(signal_pipe_[0], buf, sizeof buf)) > 0) {
    for (ssize_t i = 0; i < n; ++i) resized = resized || buf[i] == SIGWINCH;
  }
  if (!resized) return;
  std::lock_guard lock(out_mu_);
  if (!open_ || suspended_) return;  // Resume reads the size anyway
  UpdateSize();
  PresentLocked();
}

void TerminalConsole::ReadTerminal() {
  uint8_t buf[512];
  ssize_t n = read(tty_fd_, buf, sizeof buf);
  if (n > 0) {
    std::vector<KeyWord> got;
    decoder_.Feed(std::span<const uint8_t>(buf, static_cast<size_t>(n)), NowMs(), got);
    TakeDecoded(got);
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    hung_up_ = true;  // the terminal is gone: nothing more will be typed
  }
}

void TerminalConsole::TakeDecoded(std::vector<KeyWord>& keys) {
  keys_.insert(keys_.end(), keys.begin(), keys.end());
  keys.clear();
}

void TerminalConsole::ExpireDecoder() {
  std::vector<KeyWord> got;
  decoder_.Expire(NowMs(), got);
  TakeDecoded(got);
}

void TerminalConsole::PollOnce(std::span<const int> extra_fds, int timeout_ms, bool* extra_ready,
                               bool* woke) {
  std::vector<pollfd> fds;
  fds.push_back({signal_pipe_[0], POLLIN, 0});
  fds.push_back({wake_fd_, POLLIN, 0});
  bool with_tty = open_ && !suspended_ && !hung_up_;
  fds.push_back({with_tty ? tty_fd_ : -1, POLLIN, 0});  // poll() skips negative descriptors
  for (int fd : extra_fds) fds.push_back({fd, POLLIN, 0});
  if (poll(fds.data(), fds.size(), timeout_ms) <= 0) return;  // timeout or EINTR
  if (fds[0].revents != 0) HandleSignals();
  if (fds[1].revents != 0) {
    uint64_t count;
    ssize_t ignored = read(wake_fd_, &count, sizeof count);
    (void)ignored;
    *woke = true;
  }
  if (fds[2].revents & POLLIN) {
    ReadTerminal();
  } else if (fds[2].revents != 0) {
    hung_up_ = true;
  }
  for (size_t i = 3; i < fds.size(); ++i) {
    if (fds[i].revents != 0) *extra_ready = true;
  }
}

void TerminalConsole::PollNow() {
  if (!keys_.empty()) return;
  bool extra = false, woke = false;
  PollOnce({}, 0, &extra, &woke);
  ExpireDecoder();
  RunTimedWork();
  if (woke) Present();
}

std::optional<KeyWord> TerminalConsole::TakeKey() {
  PollNow();
  if (keys_.empty()) return std::nullopt;
  KeyWord k = keys_.front();
  keys_.pop_front();
  return k;
}

bool TerminalConsole::KeyReady() {
  PollNow();
  return !keys_.empty();
}

void TerminalConsole::PushKey(KeyWord key) {
  keys_.push_front(key);
}

bool TerminalConsole::WaitInput(std::span<const int> extra_fds, int timeout_ms) {
  Present();
  const int64_t start = NowMs();
  for (;;) {
    ExpireDecoder();
    RunTimedWork();
    if (!keys_.empty()) return true;
    if (QuitRequested()) return false;
    int64_t left = timeout_ms < 0 ? -1 : std::max<int64_t>(0, start + timeout_ms - NowMs());
    bool extra = false, woke = false;
    PollOnce(extra_fds, WaitSlice(left), &extra, &woke);
    RunTimedWork();
    if (woke) Present();
    if (!keys_.empty()) return true;
    if (extra || woke) return false;
    if (timeout_ms >= 0 && NowMs() - start >= timeout_ms) {
      ExpireDecoder();
      return !keys_.empty();
    }
  }
}

void TerminalConsole::Sleep(std::span<const int> extra_fds, int timeout_ms) {
  Present();
  const int64_t start = NowMs();
  for (;;) {
    ExpireDecoder();
    RunTimedWork();
    if (QuitRequested()) return;
    int64_t left = timeout_ms < 0 ? -1 : std::max<int64_t>(0, start + timeout_ms - NowMs());
    if (left == 0) return;
    bool extra = false, woke = false;
    PollOnce(extra_fds, WaitSlice(left), &extra, &woke);  // keys read here wait in the queue
    RunTimedWork();
    if (woke) Present();
    if (extra) return;
  }
}

// left (negative: no limit) shortened to the key decoder's Esc deadline and the timed work.
int TerminalConsole::WaitSlice(int64_t left) {
  int64_t wait = left;
  if (std::optional<int64_t> deadline = decoder_.Deadline()) {
    int64_t until = std::max<int64_t>(0, *deadline - NowMs());
    wait = wait < 0 ? until : std::min(wait, until);
  }
  wait = UntilTimedWork(wait);
  return static_cast<int>(std::min<int64_t>(wait, 1 << 30));
}

bool TerminalConsole::Monochrome() const {
  return palette_ == Palette::kMono;
}

void TerminalConsole::Bell() {
  std::lock_guard lock(out_mu_);
  if (!open_ || suspended_) return;
  ssize_t ignored = write(tty_fd_, "\a", 1);
  (void)ignored;
}

void TerminalConsole::Suspend() {
  std::lock_guard lock(out_mu_);
  if (!open_ || suspended_) return;
  endwin();
  ReportModifiedKeys(false);
  suspended_ = true;
  decoder_.Reset();
}

// A child with job control may have left its own process group in the foreground; the
// terminal must be ours again before we draw or read.
void TerminalConsole::TakeForeground() {
  pid_t fg = tcgetpgrp(tty_fd_);
  if (fg < 0 || fg == getpgrp()) return;  // not our controlling terminal, or already ours
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGTTOU);
  pthread_sigmask(SIG_BLOCK, &block, &old);
  tcsetpgrp(tty_fd_, getpgrp());
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void TerminalConsole::Resume() {
  std::lock_guard lock(out_mu_);
  if (!open_ || !suspended_) return;
  TakeForeground();
  reset_prog_mode();
  ReportModifiedKeys(true);
  suspended_ = false;
  shown_cursor_ = -1;
  UpdateSize();
  PresentLocked();
}

void TerminalConsole::WakeUp() {
  std::lock_guard lock(wake_mu_);
  if (wake_fd_ < 0) return;
  uint64_t one = 1;
  ssize_t ignored = write(wake_fd_, &one, sizeof one);
  (void)ignored;
}

bool TerminalConsole::QuitRequested() const {
  return g_quit_signal.load() != 0 || hung_up_;
}

int TerminalConsole::QuitSignal() const {
  int sig = g_quit_signal.load();
  return sig != 0 ? sig : (hung_up_ ? SIGHUP : 0);
}

}  // namespace mx::platform
