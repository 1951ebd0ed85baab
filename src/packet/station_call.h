// The station's own call sign, sent to the TNC with MYCALL. CONFIG.REC has no field for it,
// so it is kept in a one-line text file of its own, MYCALL.TXT in the program directory,
// written by marantix-setup (or any editor). Only letters, digits, "/" and "-" (an SSID) are
// taken, at most 11 characters, so the file cannot slip another command to the TNC.
#pragma once

#include <string>
#include <string_view>

#include "base/status.h"

namespace mx::platform {
class FileSystem;
}

namespace mx {

struct Station;

constexpr const char* kStationCallFile = "MYCALL.TXT";
constexpr size_t kStationCallWidth = 11;

// The call sign in a file's text: its first line, blanks trimmed, in capitals; empty when the
// line is empty, longer than 11 characters or holds anything but letters, digits, "/", "-".
std::string StationCallOf(std::string_view file_text);
// The call of the station's MYCALL.TXT; empty when the file is missing or holds none.
std::string ReadStationCall(Station& station);
// Writes path with the call (checked as above) and a line end; kInvalid when the
// call is not a usable one.
Status WriteStationCall(platform::FileSystem& fs, const std::string& path, std::string_view call);

}  // namespace mx
