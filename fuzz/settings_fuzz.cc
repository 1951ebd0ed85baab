// Fuzz entry for MARANTIX.INI as an operator's editor may leave it: any bytes. Checked on every
// input, aborting on a broken invariant:
//  - a refused text leaves the settings as they were;
//  - an accepted text rewritten (comments and unknown lines kept) reads back as the same
//    settings, and a second rewrite changes nothing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/station_settings.h"

namespace {

void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "settings fuzz: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  mx::StationSettings marker;
  marker.rigctld_port = 1;
  mx::StationSettings s = marker;
  if (!mx::ParseStationSettings(text, &s).ok()) {
    Require(s == marker, "a refused file changed the settings");
    return 0;
  }
  std::string rewritten = mx::UpdateStationSettingsText(text, s);
  mx::StationSettings back;
  Require(mx::ParseStationSettings(rewritten, &back).ok(), "a rewrite was refused");
  mx::StationSettings expected = s;
  if (!expected.call) expected.call = "";  // a rewrite always has a call line
  Require(back == expected, "a rewrite read back other settings");
  Require(mx::UpdateStationSettingsText(rewritten, back) == rewritten, "a rewrite was not stable");
  return 0;
}
