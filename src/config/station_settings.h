// The settings CONFIG.REC has no room for: the station call sign and the network peers (the
// rigctld daemon, a DX cluster node, the WSJT-X/JTDX UDP port). They live in MARANTIX.INI, a
// plain-text file of the station directory with one "name = value" a line; "#" or ";" starts a
// comment line, blank lines are ignored, names are case-blind. A missing file or a missing
// line means the default. Pure text in and out: no file access here (see ReadStationSettings).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/status.h"

namespace mx::platform {
class FileSystem;
}

namespace mx {

constexpr const char* kStationSettingsFile = "MARANTIX.INI";
// Where the call sign was kept before MARANTIX.INI: still read when the settings have none.
constexpr const char* kOldStationCallFile = "MYCALL.TXT";
constexpr size_t kStationCallWidth = 11;

struct StationSettings {
  // nullopt when the file has no "call" line: the older MYCALL.TXT is read then.
  std::optional<std::string> call;
  std::string rigctld_host = "localhost";
  int rigctld_port = 4532;
  // The CI-V address of an Icom radio (families D..S); 0: the family letter's own address.
  int civ_address = 0;
  // Empty: the packet stream comes from the TNC on its serial port.
  std::string cluster_host;
  int cluster_port = 7300;
  // WSJT-X's "UDP Server" setting; port 0 switches the listener off.
  std::string wsjtx_address = "127.0.0.1";
  int wsjtx_port = 2237;

  bool operator==(const StationSettings&) const = default;
};

// The call sign in a text: its first line, blanks trimmed, in capitals; empty when the line is
// empty, longer than 11 characters or holds anything but letters, digits, "/" and "-" (an
// SSID), so it can never slip another command to a TNC or a cluster node.
std::string StationCallOf(std::string_view text);

// Checks of one value, as the file and the set-up page take it; each returns "" or a message
// saying what is wanted.
std::string CheckSettingsHost(std::string_view host, bool may_be_empty);
std::string CheckSettingsPort(std::string_view text, bool zero_allowed, int* port);
std::string CheckSettingsAddress(std::string_view text);  // a dotted IPv4 address
std::string CheckSettingsCall(std::string_view text);
std::string CheckSettingsCivAddress(std::string_view text, int* address);  // hex, "" for 0
std::string CivAddressText(int address);                                   // "94", "" for 0

// Reads text into *out (defaults first). kInvalid names the line and what is wrong with it:
// an unknown name, a line without "=", a name given twice, or a bad value.
Status ParseStationSettings(std::string_view text, StationSettings* out);
// The file's text with settings written into it: lines of known names are replaced in place,
// comments and the operator's order are kept, names not there yet are added at the end. An
// empty old text gives a new file with a comment naming each setting.
std::string UpdateStationSettingsText(std::string_view old_text, const StationSettings& settings);

// path read and parsed; a missing file gives the defaults. The message names the file.
Status ReadStationSettings(platform::FileSystem& fs, const std::string& path, StationSettings* out);
// The call sign of an older station's MYCALL.TXT at path; empty when missing or unusable.
std::string ReadOldStationCall(platform::FileSystem& fs, const std::string& path);
// Writes settings into path atomically, keeping what UpdateStationSettingsText keeps.
Status WriteStationSettings(platform::FileSystem& fs, const std::string& path,
                            const StationSettings& settings);

}  // namespace mx
