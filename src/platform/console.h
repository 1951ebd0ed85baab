// The console seam: the screen cells, the keyboard and the bell. The terminal backend draws the
// cells with ncursesw and decodes terminal input; the fake plays a key script over a fake clock.
// Only the program's thread calls these, except Screen() whose buffer is itself locked, and
// WakeUp() and Bell(), which any thread may call.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/keys.h"
#include "platform/screen_buffer.h"

namespace mx::platform {

// Work that must be done on time whichever wait the program is in (the tone schedule): every
// console wait wakes for it and runs it, then goes on waiting as its caller asked.
class TimedWork {
 public:
  virtual ~TimedWork() = default;
  // Milliseconds until RunDue has something to do (0: now), or nothing scheduled.
  virtual std::optional<int64_t> MsUntilDue() = 0;
  virtual void RunDue() = 0;
};

class Console {
 public:
  virtual ~Console() = default;

  virtual ScreenBuffer& Screen() = 0;
  // Brings the terminal up to date with the cells and cursor; cheap when nothing changed.
  virtual void Present() = 0;

  // A decoded key, if one is ready; never blocks.
  virtual std::optional<KeyWord> TakeKey() = 0;
  virtual bool KeyReady() = 0;
  // Blocks until a key is ready, one of extra_fds is readable, or timeout_ms has passed
  // (negative: no limit). Returns true when a key is ready. Presents the screen first.
  virtual bool WaitInput(std::span<const int> extra_fds, int timeout_ms) = 0;
  // A pause that keys do not end: blocks until one of extra_fds is readable or timeout_ms has
  // passed. Keys typed meanwhile are kept for the next read. Presents the screen first.
  virtual void Sleep(std::span<const int> extra_fds, int timeout_ms) = 0;
  // The work both waits run on time (not owned; null for none).
  void SetTimedWork(TimedWork* work) { timed_ = work; }
  TimedWork* GetTimedWork() const { return timed_; }
  // Puts a key into the keyboard buffer ahead of what is typed.
  virtual void PushKey(KeyWord key) = 0;

  // A terminal without colour works as a monochrome video mode.
  virtual bool Monochrome() const = 0;
  // The keyboard's insert state (toggled by Ins in the field editor).
  bool InsertState() const { return insert_; }
  void SetInsertState(bool on) { insert_ = on; }

  virtual void Bell() = 0;

  // Hands the terminal to a child program and takes it back with a full redraw.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;

  // Thread-safe: another thread (the tick handler that drew into the cells) asks the program's
  // thread to present; a WaitInput in progress returns.
  virtual void WakeUp() {}
  // True once the program was asked to end (SIGTERM, SIGQUIT or another terminating signal,
  // or the terminal went away); the program checks it after each wait and leaves through its exit
  // handler.
  virtual bool QuitRequested() const { return false; }

 protected:
  // timeout_ms (negative: none) shortened to when the timed work is due.
  int64_t UntilTimedWork(int64_t timeout_ms) const;
  // Runs the timed work when it is due.
  void RunTimedWork();

 private:
  bool insert_ = true;
  TimedWork* timed_ = nullptr;
};

}  // namespace mx::platform
