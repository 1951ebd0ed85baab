// A console for tests: a key script played over a FakeClock, the cell buffer read directly.
// When the script is used up and the program keeps waiting, the console waits on in fake time
// for idle_limit_ms and then throws ScriptEnded, so a scenario can never hang.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <string_view>

#include "platform/clock.h"
#include "platform/console.h"

namespace mx::platform {

struct ScriptEnded : std::runtime_error {
  ScriptEnded() : std::runtime_error("the key script has ended") {}
};

class FakeConsole : public Console {
 public:
  explicit FakeConsole(FakeClock& clock, bool monochrome = false)
      : clock_(clock), monochrome_(monochrome) {}

  // Script building.
  FakeConsole& Press(KeyWord key);
  FakeConsole& Type(std::string_view text);  // one key per character
  FakeConsole& Pause(int ms);                // the next key waits this long in fake time
  size_t KeysLeft() const;
  void set_idle_limit_ms(int64_t ms) { idle_limit_ms_ = ms; }
  // A wait lets fake time pass in steps of at most ms (returning after each), so a peer paced
  // by the clock delivers its bytes within the wait, as a real link would; the real wait for
  // such a peer's bytes is then a millisecond (they were written as the clock passed).
  void set_step_limit_ms(int64_t ms) { step_limit_ms_ = ms; }
  // When the script is used up, the next wait reports a termination request (as a SIGTERM
  // would) instead of throwing ScriptEnded.
  void QuitWhenScriptEnds() { quit_at_end_ = true; }
  bool QuitRequested() const override { return quit_; }

  ScreenBuffer& Screen() override { return screen_; }
  void Present() override {
    ++presents_;
    if (on_present) on_present(screen_);
  }
  // Called at each Present with the cells as a terminal would show them, so a test sees
  // every frame (progress counters, what a long job showed on its way).
  std::function<void(const ScreenBuffer&)> on_present;
  std::optional<KeyWord> TakeKey() override;
  bool KeyReady() override;
  bool WaitInput(std::span<const int> extra_fds, int timeout_ms) override;
  void Sleep(std::span<const int> extra_fds, int timeout_ms) override;
  void PushKey(KeyWord key) override;
  bool Monochrome() const override { return monochrome_; }
  void Bell() override { ++bells_; }
  void Suspend() override { ++suspends_; }
  void Resume() override { ++resumes_; }

  int presents() const { return presents_; }
  int bells() const { return bells_; }
  int suspends() const { return suspends_; }
  int resumes() const { return resumes_; }

 private:
  struct Step {
    bool is_pause;
    KeyWord key;
    int64_t ms;
  };
  // A short real poll of extra_fds; true (one fake millisecond passed) when one is readable.
  bool PollReal(std::span<const int> extra_fds, int timeout_ms);

  FakeClock& clock_;
  bool monochrome_;
  ScreenBuffer screen_;
  std::deque<Step> script_;
  int64_t idle_limit_ms_ = 60 * 60 * 1000;
  int64_t idle_ms_ = 0;
  int64_t step_limit_ms_ = 0;  // 0: none
  bool quit_at_end_ = false;
  bool quit_ = false;
  int presents_ = 0, bells_ = 0, suspends_ = 0, resumes_ = 0;
};

}  // namespace mx::platform
