#include "packet/station_call.h"

#include <cctype>
#include <vector>

#include "platform/file_system.h"

namespace mx {

std::string StationCallOf(std::string_view text) {
  std::string_view line = text.substr(0, text.find_first_of("\r\n\x1a"));
  size_t b = line.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  line = line.substr(b, line.find_last_not_of(" \t") - b + 1);
  if (line.size() > kStationCallWidth) return {};
  std::string call;
  for (char c : line) {
    unsigned char u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '/' && c != '-') return {};
    call.push_back(static_cast<char>(std::toupper(u)));
  }
  return call;
}

Status WriteStationCall(platform::FileSystem& fs, const std::string& path, std::string_view call) {
  std::string checked = StationCallOf(call);
  if (checked.empty() || call.find_first_of("\r\n") != std::string_view::npos) {
    return Status::Error(StatusCode::kInvalid,
                         "a call sign is 1 to 11 letters, digits, \"/\" or \"-\"");
  }
  checked += "\n";
  return fs.WriteAllAtomic(
      path, std::span(reinterpret_cast<const uint8_t*>(checked.data()), checked.size()));
}

}  // namespace mx
