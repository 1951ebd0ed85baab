#include "platform/tone_schedule.h"

#include "platform/clock.h"
#include "platform/speaker.h"

namespace mx::platform {

void ToneSchedule::Play(std::span<const Tone> tones) {
  if (tones.empty()) return;
  {
    std::lock_guard lock(mu_);
    if (sounding_) {
      if (waiting_.size() >= kMaxWaiting) return;
      waiting_.emplace_back(tones.begin(), tones.end());
      return;
    }
    current_.assign(tones.begin(), tones.end());
    next_ = 0;
    StartNextLocked();
  }
  if (wake_) wake_();
}

void ToneSchedule::Silence() {
  std::lock_guard lock(mu_);
  bool was = sounding_;
  waiting_.clear();
  current_.clear();
  sounding_ = false;
  if (was) speaker_.NoSound();
}

bool ToneSchedule::Sounding() const {
  std::lock_guard lock(mu_);
  return sounding_;
}

std::optional<int64_t> ToneSchedule::MsUntilDue() {
  std::lock_guard lock(mu_);
  if (!sounding_) return std::nullopt;
  return ends_at_ - clock_.MonotonicMs();
}

void ToneSchedule::RunDue() {
  std::lock_guard lock(mu_);
  if (!sounding_) return;
  int64_t now = clock_.MonotonicMs();
  if (now < ends_at_) return;
  // Each tone has its whole length from when it begins: a pass that comes late (the loop
  // was busy) makes the sounding tone longer, never the next one shorter.
  StartNextLocked();
}

void ToneSchedule::StartNextLocked() {
  if (next_ >= current_.size()) {
    // Every sequence ends in silence, also one followed at once by another: the terminal
    // rings its bell for each sequence.
    speaker_.NoSound();
    sounding_ = false;
    current_.clear();
    if (waiting_.empty()) return;
    current_ = std::move(waiting_.front());
    waiting_.pop_front();
    next_ = 0;
  }
  const Tone& t = current_[next_++];
  if (t.hz > 0) {
    speaker_.Sound(t.hz);
  } else {
    speaker_.NoSound();
  }
  sounding_ = true;
  // Timed from when the speaker has taken the tone, so that it sounds its whole length.
  ends_at_ = clock_.MonotonicMs() + t.ms;
}

}  // namespace mx::platform
