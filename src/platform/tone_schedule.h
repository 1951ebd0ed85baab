// Tones scheduled on the clock instead of slept: Play queues a sequence of (frequency,
// milliseconds) and returns at once; the console's waits run the schedule when a tone's time
// is over (it is their TimedWork), so keys, packet bytes and radio replies go on being taken
// while a sequence sounds. The tones of a sequence follow each other with their own lengths,
// then the speaker falls silent. A sequence asked for while another sounds plays after it;
// a burst asking for more than kMaxWaiting waiting sequences drops the rest, which would
// sound long after what they announce.
//
// Threads: Play and Silence may come from any thread (the ID timer's tick); the program's
// thread runs the schedule. wake (when set) is called after Play so a wait in progress
// takes the new deadline.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "platform/console.h"

namespace mx::platform {

class Clock;
class Speaker;

struct Tone {
  int hz;  // 0 for a rest
  int ms;
};

// The attention (error) beep: 440 Hz for 100 ms.
inline constexpr Tone kAttentionBeep[] = {{440, 100}};

class ToneSchedule : public TimedWork {
 public:
  static constexpr size_t kMaxWaiting = 4;

  ToneSchedule(Speaker& speaker, Clock& clock, std::function<void()> wake = {})
      : speaker_(speaker), clock_(clock), wake_(std::move(wake)) {}
  ToneSchedule(const ToneSchedule&) = delete;
  ToneSchedule& operator=(const ToneSchedule&) = delete;

  // Starts the sequence now when nothing sounds, else queues it.
  void Play(std::span<const Tone> tones);
  // Stops at once and forgets what was queued.
  void Silence();
  bool Sounding() const;

  std::optional<int64_t> MsUntilDue() override;
  // Moves on to the next tone (or silence) once the current one has had its length.
  void RunDue() override;

 private:
  void StartNextLocked();  // caller holds mu_

  Speaker& speaker_;
  Clock& clock_;
  std::function<void()> wake_;
  mutable std::mutex mu_;
  std::deque<std::vector<Tone>> waiting_;  // sequences after the current one
  std::vector<Tone> current_;
  size_t next_ = 0;        // index in current_ of the tone after the sounding one
  bool sounding_ = false;  // a tone (or rest) of current_ is running
  int64_t ends_at_ = 0;    // monotonic ms when the running tone ends
};

}  // namespace mx::platform
