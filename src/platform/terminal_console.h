// The console on a real terminal. The terminal's own screen is saved on Open (the alternate
// screen) and comes back on Close; in between the terminal is in raw mode without echo.
// Output goes through ncursesw: the 80 x 25 cells at the top left, each CP437 code as its
// Unicode glyph, colour pairs for 16 foregrounds x 8 backgrounds, bit 7 as blink; a terminal
// without colour is drawn as a monochrome adapter would show it. A terminal found smaller
// than 80 x 25 at Open is asked to grow (and put back to its size at Close); Open refuses one
// that stays small, and one that cannot address the cursor. A terminal made smaller while
// open shows a one-line notice instead until it is made large enough.
// Input bypasses ncurses: bytes are read from the terminal and decoded by a KeyDecoder. An
// xterm-like terminal is asked to report modified keys (modifyOtherKeys), so that Ctrl-Enter
// differs from Enter; the request is taken back whenever the terminal is given up.
// Open sets LC_CTYPE to a UTF-8 locale (the environment's, else C.UTF-8) and Close puts the
// earlier one back; the other locale categories are left alone.
//
// Threads: the program's thread makes every call, except WakeUp() and Bell() (any thread) and
// the cells (ScreenBuffer locks itself). Only one TerminalConsole may be open at a time in a
// process, because it owns the handlers of SIGWINCH and of every signal that would end the
// program (SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, ...; the faults excepted); the handlers
// only note the signal and wake the wait. SIGPIPE and SIGXFSZ are ignored while it is open, so
// the write that raised one fails and says so.
#pragma once

#include <signal.h>
#include <termios.h>

#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/status.h"
#include "platform/console.h"
#include "platform/key_decoder.h"
#include "platform/terminal_size.h"

// ncurses' own type, kept out of this header so its macros stay out of the program.
struct screen;

namespace mx::platform {

class TerminalConsole : public Console {
 public:
  struct Options {
    std::string tty_path = "/dev/tty";  // the controlling terminal
    std::string term_type;              // terminfo name; empty: $TERM
    int esc_timeout_ms = KeyDecoder::kEscTimeoutMs;
    // How long a terminal found too small has to answer the request to grow.
    int resize_wait_ms = kResizeWaitMs;
  };
  // A window manager takes a few tens of milliseconds to resize an emulator's window; a
  // second leaves room for a slow one without keeping a refused start waiting long.
  static constexpr int kResizeWaitMs = 1000;

  // Takes over the terminal. On failure returns null with the reason in *status and leaves
  // the terminal as it was (its size too).
  static std::unique_ptr<TerminalConsole> Open(Status* status, const Options& options);
  static std::unique_ptr<TerminalConsole> Open(Status* status) { return Open(status, {}); }

  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;
  ~TerminalConsole() override;

  // Gives the terminal back exactly as it was found: the saved screen, cursor visible,
  // attributes reset, terminal modes restored, signal handlers as before. Safe to call more
  // than once and on any way out (also from an exit handler after an error; std::exit does
  // not run the destructor of a console held on the stack). Afterwards Present does nothing
  // and WaitInput only waits on the extra descriptors. Lines that must stay visible after the
  // program ends (fatal messages) are printed to stdout after Close: the cells go with the
  // alternate screen.
  // A size this console asked for at Open is put back here, after the alternate screen.
  void Close();

  ScreenBuffer& Screen() override { return screen_; }
  // Writes the cells that changed since the last present, then the cursor.
  void Present() override;
  std::optional<KeyWord> TakeKey() override;
  bool KeyReady() override;
  // Presents, then blocks in poll() on the terminal, extra_fds, the wake-up and the signals
  // until a key is decoded (true), an extra descriptor is readable, the timeout passes, a
  // WakeUp() comes or a quit signal arrives (false). Resizes are handled inside.
  bool WaitInput(std::span<const int> extra_fds, int timeout_ms) override;
  void Sleep(std::span<const int> extra_fds, int timeout_ms) override;
  void PushKey(KeyWord key) override;
  bool Monochrome() const override;
  // Rings the terminal's bell; any thread.
  void Bell() override;
  // Leaves the alternate screen with the terminal modes as found, for a child program.
  void Suspend() override;
  // Takes the terminal back (foreground, raw mode, alternate screen) and redraws it whole.
  void Resume() override;
  void WakeUp() override;
  bool QuitRequested() const override;

  // The signal that asked the program to end (SIGHUP also when the terminal went away), or 0.
  int QuitSignal() const;
  // The terminal's size in columns and rows, and whether it is below 80 x 25.
  int TerminalColumns() const { return term_cols_; }
  int TerminalRows() const { return term_rows_; }
  bool TooSmall() const { return too_small_; }

 private:
  enum class Palette { kMono, kColor8Tight, kColor8, kColor16 };

  // How often the size is read again while waiting for the terminal to grow.
  static constexpr int kResizeRecheckMs = 20;

  TerminalConsole() = default;
  Status Start(const Options& options);
  TermSize DeviceSize() const;
  void WriteTty(const std::string& bytes);
  void AskToGrow(int wait_ms);
  void RestoreSize();
  void ReportModifiedKeys(bool on);
  Status InstallSignals();
  void RestoreSignals();
  void SetUpColours();
  void FillLooks();
  void SetProgramModes();
  void TakeForeground();

  void PresentLocked();
  void DrawCell(int index, Cell cell);
  void DrawCursor(const CursorState& cursor);
  void UpdateSize();
  void DrawSmallNotice();
  void HandleSignals();
  void ReadTerminal();
  void TakeDecoded(std::vector<KeyWord>& keys);
  void ExpireDecoder();
  // One poll() of at most timeout_ms; handles what it finds and tells what else happened.
  void PollOnce(std::span<const int> extra_fds, int timeout_ms, bool* extra_ready, bool* woke);
  // Takes what the terminal has sent without waiting.
  void PollNow();
  int WaitSlice(int64_t left);

  ScreenBuffer screen_;
  KeyDecoder decoder_;
  std::deque<KeyWord> keys_;

  // Output state, guarded by out_mu_ (Bell may come from another thread).
  mutable std::mutex out_mu_;
  screen* curses_ = nullptr;
  FILE* curses_out_ = nullptr;
  FILE* curses_in_ = nullptr;
  bool open_ = false;
  bool suspended_ = false;
  bool full_redraw_ = true;
  CellGrid drawn_{};
  CursorState drawn_cursor_{};
  uint64_t drawn_generation_ = ~0ull;
  int shown_cursor_ = -1;  // the curs_set value in effect

  Palette palette_ = Palette::kMono;
  // For each attribute byte: ncurses attributes, colour pair, and whether text is invisible.
  struct Look {
    unsigned attrs = 0;
    short pair = 0;
    bool invisible = false;
  };
  Look looks_[256];

  int tty_fd_ = -1;
  termios saved_termios_{};
  bool have_saved_termios_ = false;
  bool hung_up_ = false;
  int term_cols_ = 0, term_rows_ = 0;
  bool too_small_ = false;
  // The size found at Open and the one asked for, while a restore is owed.
  bool resize_asked_ = false;
  TermSize found_size_, asked_size_;
  // Whether the terminal type takes xterm's modifyOtherKeys request, and whether it is on.
  bool modified_keys_wanted_ = false;
  bool modified_keys_on_ = false;

  // Wake-up descriptor, guarded by wake_mu_ so WakeUp never races Close.
  std::mutex wake_mu_;
  int wake_fd_ = -1;
  int signal_pipe_[2] = {-1, -1};
  std::vector<std::pair<int, struct sigaction>> old_actions_;  // as found, put back by Close
  bool signals_installed_ = false;
  bool owns_process_slot_ = false;
  std::string saved_locale_;
};

}  // namespace mx::platform
