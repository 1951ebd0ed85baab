#include "station/station.h"

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/tone_schedule.h"

namespace mx {

Station::Station(PlatformSeams seams)
    : platform(seams),
      tones(std::make_shared<platform::ToneSchedule>(seams.speaker, seams.clock,
                                                     [&c = seams.console] { c.WakeUp(); })) {
  platform.console.SetTimedWork(tones.get());
}

Station::~Station() {
  if (platform.console.GetTimedWork() == tones.get()) platform.console.SetTimedWork(nullptr);
}

void Pause(Station& station, int ms) {
  if (ms <= 0) return;
  if (station.serving_pause) return station.serving_pause(ms);
  station.platform.clock.SleepMs(ms);
}

std::string Station::ProgramFile(const std::string& name) const {
  return platform::ResolveFileName(program_dir, name);
}

std::string Station::LogFileBase() const {
  return platform::DosToPosix(config.DataDirectory) + "MARANTIX";
}

}  // namespace mx
