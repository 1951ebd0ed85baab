// The PC speaker: Sound(hz) starts a tone, NoSound() stops it; durations come from the tone
// schedule (tone_schedule.h), which alone drives it in the program. The terminal speaker rings the
// bell once for each tone begun after silence; the fake records every call with the clock time, so
// tests can check tones and their lengths.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace mx::platform {

class Console;
class Clock;

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void Sound(int hz) = 0;
  virtual void NoSound() = 0;
};

class TerminalSpeaker : public Speaker {
 public:
  explicit TerminalSpeaker(Console& console) : console_(console) {}
  void Sound(int hz) override;
  void NoSound() override;

 private:
  Console& console_;
  std::mutex mu_;
  bool sounding_ = false;
};

class FakeSpeaker : public Speaker {
 public:
  struct Event {
    int hz;  // 0 for silence
    int64_t at_ms;
  };
  explicit FakeSpeaker(Clock& clock) : clock_(clock) {}
  void Sound(int hz) override;
  void NoSound() override;
  std::vector<Event> Events() const;
  void ClearEvents();

 private:
  Clock& clock_;
  mutable std::mutex mu_;
  std::vector<Event> events_;
};

}  // namespace mx::platform
