#include "platform/fake_console.h"

#include <poll.h>

#include <algorithm>
#include <vector>

namespace mx::platform {

FakeConsole& FakeConsole::Press(KeyWord key) {
  script_.push_back({false, key, 0});
  return *this;
}

FakeConsole& FakeConsole::Type(std::string_view text) {
  for (char c : text) Press(KeyForChar(static_cast<uint8_t>(c)));
  return *this;
}

FakeConsole& FakeConsole::Pause(int ms) {
  script_.push_back({true, 0, ms});
  return *this;
}

size_t FakeConsole::KeysLeft() const {
  return static_cast<size_t>(
      std::count_if(script_.begin(), script_.end(), [](const Step& s) { return !s.is_pause; }));
}

bool FakeConsole::KeyReady() {
  return !script_.empty() && !script_.front().is_pause;
}

std::optional<KeyWord> FakeConsole::TakeKey() {
  if (!KeyReady()) return std::nullopt;
  KeyWord k = script_.front().key;
  script_.pop_front();
  idle_ms_ = 0;
  return k;
}

void FakeConsole::PushKey(KeyWord key) {
  script_.push_front({false, key, 0});
}

bool FakeConsole::WaitInput(std::span<const int> extra_fds, int timeout_ms) {
  Present();
  RunTimedWork();
  if (KeyReady()) return true;
  if (PollReal(extra_fds, timeout_ms)) return false;
  int64_t step = UntilTimedWork(timeout_ms < 0 ? 1000 : timeout_ms);
  if (step_limit_ms_ > 0) step = std::min(step, step_limit_ms_);
  if (!script_.empty() && script_.front().is_pause) {
    step = std::min<int64_t>(step, script_.front().ms);
    script_.front().ms -= step;
    if (script_.front().ms <= 0) script_.pop_front();
  } else if (script_.empty()) {
    if (quit_at_end_) {
      quit_ = true;
      return false;
    }
    if (idle_ms_ >= idle_limit_ms_) throw ScriptEnded();
    idle_ms_ += std::max<int64_t>(step, 1);
  }
  clock_.Advance(std::max<int64_t>(step, 1));
  RunTimedWork();
  return KeyReady();
}

void FakeConsole::Sleep(std::span<const int> extra_fds, int timeout_ms) {
  Present();
  RunTimedWork();
  // Time passes for the key script too: a key due meanwhile waits for the next read.
  int64_t left = timeout_ms < 0 ? 1000 : timeout_ms;
  while (left > 0) {
    if (PollReal(extra_fds, static_cast<int>(left))) return;
    int64_t step = std::max<int64_t>(UntilTimedWork(left), 1);
    if (step_limit_ms_ > 0) step = std::min(step, step_limit_ms_);
    if (!script_.empty() && script_.front().is_pause) {
      step = std::min<int64_t>(step, script_.front().ms);
      if ((script_.front().ms -= step) <= 0) script_.pop_front();
    }
    clock_.Advance(step);
    RunTimedWork();
    left -= step;
  }
}

bool FakeConsole::PollReal(std::span<const int> extra_fds, int timeout_ms) {
  // Real descriptors (pty peers in tests) get a short real wait, so their bytes can arrive.
  if (extra_fds.empty()) return false;
  std::vector<pollfd> fds;
  for (int fd : extra_fds) fds.push_back({fd, POLLIN, 0});
  int real_ms = timeout_ms < 0 ? 20 : std::min(timeout_ms, 20);
  if (step_limit_ms_ > 0) real_ms = 1;  // the peer is paced by the fake clock: bytes are sent
  if (poll(fds.data(), fds.size(), real_ms) <= 0) return false;
  // The millisecond passes for the key script too, so keys come on time while bytes arrive.
  if (!script_.empty() && script_.front().is_pause && --script_.front().ms <= 0)
    script_.pop_front();
  clock_.Advance(1);
  RunTimedWork();
  return true;
}

}  // namespace mx::platform
