// Making a ready station directory (and the directories above it that are missing): links to
// the program and to each tool, a default CONFIG.REC (kept when one is there) and the country
// tables built by marantix-countries (kept when present).
#pragma once

#include <string>

#include "base/status.h"
#include "config/default_config.h"

namespace mx {

// The tools linked beside the program, so an operator runs each as ./NAME in the station.
inline constexpr const char* kStationTools[] = {"marantix-setup", "marantix-log",
                                                "marantix-countries", "marantix-windows"};

struct StationDirOptions {
  std::string dir;
  std::string tools_dir;  // where marantix and marantix-countries are
  std::string cty_file = "/usr/share/hamradio-files/cty.dat";
  StationPosition position;
  int hours_to_utc = 0;
};

Status MakeStationDir(const StationDirOptions& options, std::string* report);

}  // namespace mx
