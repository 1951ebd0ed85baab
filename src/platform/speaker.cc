/*
 * Turns the step from silence to sound into one terminal bell, or logs calls with their times,
 * under a mutex in both cases.
 */
#include "platform/speaker.h"

#include "platform/clock.h"
#include "platform/console.h"

namespace mx::platform {

void TerminalSpeaker::Sound(int) {
  std::lock_guard lock(mu_);
  // Sound(440), Sound(880), NoSound(), Sound(440) rings twice: the second call finds sounding_
  // set.
  if (!sounding_) console_.Bell();
  sounding_ = true;
}

void TerminalSpeaker::NoSound() {
  std::lock_guard lock(mu_);
  sounding_ = false;
}

void FakeSpeaker::Sound(int hz) {
  int64_t now = clock_.MonotonicMs();
  std::lock_guard lock(mu_);
  events_.push_back({hz, now});
}

void FakeSpeaker::NoSound() {
  int64_t now = clock_.MonotonicMs();
  std::lock_guard lock(mu_);
  events_.push_back({0, now});
}

std::vector<FakeSpeaker::Event> FakeSpeaker::Events() const {
  std::lock_guard lock(mu_);
  return events_;
}

void FakeSpeaker::ClearEvents() {
  std::lock_guard lock(mu_);
  events_.clear();
}

}  // namespace mx::platform
