// Each setting is one row of kNames: its name, how its value is checked and stored, and how
// it is written back, so the parser, the writer and the defaults cannot drift apart.
#include "config/station_settings.h"

#include <cctype>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "platform/file_system.h"

namespace mx {
namespace {

// A trailing carriage return goes too, so "4532\r" from a CRLF file reads as "4532". The result is
// a view into s and lives no longer than its text.
std::string_view TrimBlanks(std::string_view s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// set checks a value and stores it when usable, returning "" or what is wanted; get gives the text
// LineOf writes. The two must agree, so that a written line can be read back.
struct Setting {
  const char* name;
  const char* comment;  // written above the line in a new file
  std::function<std::string(StationSettings&, std::string_view)> set;
  std::function<std::string(const StationSettings&)> get;
};

// The member pointer m lets one pair of functions serve each host field. The name is stored in
// lower case, and a refused value leaves the field as it was.
Setting HostSetting(const char* name, const char* comment, std::string StationSettings::*m,
                    bool may_be_empty) {
  return {name, comment,
          [m, may_be_empty](StationSettings& s, std::string_view v) {
            std::string msg = CheckSettingsHost(v, may_be_empty);
            if (msg.empty()) s.*m = Lower(v);
            return msg;
          },
          [m](const StationSettings& s) { return s.*m; }};
}

Setting PortSetting(const char* name, const char* comment, int StationSettings::*m,
                    bool zero_allowed) {
  return {name, comment,
          [m, zero_allowed](StationSettings& s, std::string_view v) {
            return CheckSettingsPort(v, zero_allowed, &(s.*m));
          },
          [m](const StationSettings& s) { return std::to_string(s.*m); }};
}

// The table's order is the order in which UpdateStationSettingsText adds missing names. Being
// static, it outlives the calls, so FindSetting can hand out pointers to its rows. Names must be
// in lower case here, since FindSetting lowers the name it looks up.
const std::vector<Setting>& Settings() {
  static const std::vector<Setting> kNames = {
      {"call", "Your call sign: sent to the TNC with MYCALL and to a cluster node at login.",
       [](StationSettings& s, std::string_view v) {
         // An empty value passes and stores an optional holding "", which is not the nullopt of a
         // file without a call line.
         std::string msg = CheckSettingsCall(v);
         if (msg.empty()) s.call = StationCallOf(v);
         return msg;
       },
       [](const StationSettings& s) { return s.call.value_or(""); }},
      HostSetting("rigctld_host", "Hamlib's rigctld (radio family Y): host and TCP port.",
                  &StationSettings::rigctld_host, false),
      PortSetting("rigctld_port", nullptr, &StationSettings::rigctld_port, false),
      {"civ_address",
       "An Icom radio's CI-V address in hex (94 for an IC-7300), when the family letter's is "
       "not it.",
       [](StationSettings& s, std::string_view v) {
         return CheckSettingsCivAddress(v, &s.civ_address);
       },
       [](const StationSettings& s) { return CivAddressText(s.civ_address); }},
      HostSetting("cluster_host",
                  "A DX cluster node reached by telnet instead of the TNC (empty: the TNC).",
                  &StationSettings::cluster_host, true),
      PortSetting("cluster_port", nullptr, &StationSettings::cluster_port, false),
      {"wsjtx_address",
       "Where contacts from WSJT-X or JTDX arrive (their UDP Server); port 0: not listened for.",
       [](StationSettings& s, std::string_view v) {
         std::string msg = CheckSettingsAddress(v);
         if (msg.empty()) s.wsjtx_address = std::string(v);
         return msg;
       },
       [](const StationSettings& s) { return s.wsjtx_address; }},
      PortSetting("wsjtx_port", nullptr, &StationSettings::wsjtx_port, true),
  };
  return kNames;
}

// Gives nullptr for an unknown or empty name. UpdateStationSettingsText relies on the empty case:
// NameOf returns it for comments, which are then copied as they are.
const Setting* FindSetting(std::string_view name) {
  std::string key = Lower(name);
  for (const Setting& s : Settings())
    if (key == s.name) return &s;
  return nullptr;
}

// A newline at the very end adds no empty line: "a\n\nb\n" gives "a", "" and "b". The parser's
// line numbers depend on the empty lines in between being kept.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Blank lines count as comments. The mark must come first on the line; a "#" after a value belongs
// to the value.
bool IsComment(std::string_view line) {
  line = TrimBlanks(line);
  return line.empty() || line[0] == '#' || line[0] == ';';
}

// The name of a "name = value" line; empty for comments and lines without "=".
std::string_view NameOf(std::string_view line) {
  if (IsComment(line)) return {};
  size_t eq = line.find('=');
  return eq == std::string_view::npos ? std::string_view() : TrimBlanks(line.substr(0, eq));
}

std::string LineOf(const Setting& setting, const StationSettings& s) {
  std::string value = setting.get(s);
  return std::string(setting.name) + (value.empty() ? " =" : " = " + value);
}

}  // namespace

std::string StationCallOf(std::string_view text) {
  // Cutting at the first line end or 0x1A, the DOS end-of-file mark, comes before trimming and
  // measuring, so "n0call-7 \r\n" gives N0CALL-7 and later lines have no effect.
  std::string_view line = TrimBlanks(text.substr(0, text.find_first_of("\r\n\x1a")));
  if (line.size() > kStationCallWidth) return {};
  std::string call;
  for (char c : line) {
    unsigned char u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '/' && c != '-') return {};
    call.push_back(static_cast<char>(std::toupper(u)));
  }
  return call;
}

std::string CheckSettingsCall(std::string_view text) {
  if (text.empty()) return {};
  // StationCallOf would quietly take the first of several lines, so line breaks are refused here
  // first. Blanks alone also fail, because they give an empty call.
  if (text.find_first_of("\r\n") != std::string_view::npos || StationCallOf(text).empty())
    return "1 to 11 letters, digits, \"/\" or \"-\"";
  return {};
}

// *address changes only on success; empty text is a success and sets 0. "0x94" loses its prefix
// and gives 9 * 16 + 4 = 148.
std::string CheckSettingsCivAddress(std::string_view text, int* address) {
  if (text.empty()) return *address = 0, "";
  if (text.size() > 2 && (text.substr(0, 2) == "0x" || text.substr(0, 2) == "0X"))
    text.remove_prefix(2);
  const std::string want = "a CI-V address in hex, 01 to DF (94), or nothing";
  if (text.empty() || text.size() > 2) return want;
  int v = 0;
  for (char c : text) {
    int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                            : -1;
    if (digit < 0) return want;
    v = v * 16 + digit;
  }
  // E0 and above are controllers and FD..FF the frame bytes; 00 is the broadcast.
  if (v < 0x01 || v > 0xDF) return want;
  *address = v;
  return {};
}

// Undoes CheckSettingsCivAddress, keeping a leading zero: 148 gives "94" and 5 gives "05".
std::string CivAddressText(int address) {
  if (address == 0) return {};
  const char* hex = "0123456789ABCDEF";
  return {hex[(address >> 4) & 15], hex[address & 15]};
}

std::string CheckSettingsHost(std::string_view host, bool may_be_empty) {
  const std::string want = "a host name or address (letters, digits, \".\", \"-\", \":\")";
  if (host.empty()) return may_be_empty ? "" : want;
  // Never an option or a path: the name only ever goes to the resolver.
  if (host.size() > 253 || host[0] == '-') return want;
  for (char c : host) {
    unsigned char u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '.' && c != '-' && c != ':' && c != '_') return want;
  }
  return {};
}

std::string CheckSettingsPort(std::string_view text, bool zero_allowed, int* port) {
  std::string want =
      zero_allowed ? "a port number from 0 (off) to 65535" : "a port number from 1 to 65535";
  // At most five digits keep v at 99999 or below, so it cannot overflow before the range test;
  // "00080" is taken as 80.
  if (text.empty() || text.size() > 5) return want;
  long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return want;
    v = v * 10 + (c - '0');
  }
  if (v > 65535 || (v == 0 && !zero_allowed)) return want;
  *port = static_cast<int>(v);
  return {};
}

std::string CheckSettingsAddress(std::string_view text) {
  const std::string want = "an IPv4 address such as 127.0.0.1";
  int parts = 0;
  // Takes one part between dots each time round. "127.1" ends with two parts and is refused below;
  // "1.2.3." leaves an empty last part, refused inside the loop.
  while (true) {
    size_t dot = text.find('.');
    std::string_view part = text.substr(0, dot);
    if (part.empty() || part.size() > 3) return want;
    int v = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return want;
      v = v * 10 + (c - '0');
    }
    if (v > 255) return want;
    ++parts;
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  return parts == 4 ? "" : want;
}

// Values collect in a local copy, so *out is untouched unless the whole text passes; the first bad
// line ends the parse. Line numbers start at 1 and count comment lines too, to match what an
// editor shows.
Status ParseStationSettings(std::string_view text, StationSettings* out) {
  StationSettings s;
  std::set<std::string> seen;
  int number = 0;
  for (std::string_view line : Lines(text)) {
    ++number;
    if (IsComment(line)) continue;
    auto bad = [&](const std::string& why) {
      return Status::Error(StatusCode::kInvalid, "line " + std::to_string(number) + ": " + why);
    };
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) return bad("a setting is written name = value");
    std::string_view name = TrimBlanks(line.substr(0, eq));
    const Setting* setting = FindSetting(name);
    if (!setting) return bad("\"" + std::string(name) + "\" is not a setting of Marantix");
    // The table's spelling goes into seen, so "CALL" and "call" count as the same name.
    if (!seen.insert(setting->name).second)
      return bad(std::string(setting->name) + " is given twice");
    std::string msg = setting->set(s, TrimBlanks(line.substr(eq + 1)));
    if (!msg.empty()) return bad(std::string(setting->name) + " wants " + msg);
  }
  *out = std::move(s);
  return Status::Ok();
}

// The old text is not checked, so lines ParseStationSettings would refuse for an unknown name or a
// missing "=" are carried over.
std::string UpdateStationSettingsText(std::string_view old_text, const StationSettings& settings) {
  std::string text;
  std::set<std::string> written;
  if (TrimBlanks(old_text).empty())
    text = "# Marantix station settings: one \"name = value\" a line.\n";
  for (std::string_view line : Lines(old_text)) {
    const Setting* setting = FindSetting(NameOf(line));
    // A second line of a known name meets neither branch and is dropped. The first is rewritten
    // whole in the table's spelling, so "CALL=x" becomes "call = N0CALL" when that is the setting.
    if (!setting) {
      text.append(line).append("\n");
    } else if (written.insert(setting->name).second) {
      text += LineOf(*setting, settings) + "\n";
    }
  }
  for (const Setting& setting : Settings()) {
    if (written.count(setting.name)) continue;
    // The ports have no comment of their own (nullptr); in a new file they follow the host or
    // address line that explains them.
    if (setting.comment) text += std::string("# ") + setting.comment + "\n";
    text += LineOf(setting, settings) + "\n";
  }
  return text;
}

// *out holds the defaults before anything can fail, and ParseStationSettings leaves it alone on
// failure, so the caller gets defaults along with the error.
Status ReadStationSettings(platform::FileSystem& fs, const std::string& path,
                           StationSettings* out) {
  *out = StationSettings{};
  if (!fs.Exists(path)) return Status::Ok();
  std::vector<uint8_t> bytes;
  Status s = fs.ReadAll(path, &bytes);
  if (!s.ok()) return s;
  s = ParseStationSettings(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), out);
  if (s.ok()) return s;
  // Without a "/" rfind gives npos, and npos + 1 wraps to 0, so the whole path is used as the
  // name.
  return Status::Error(s.code(), path.substr(path.rfind('/') + 1) + " " + s.message());
}

std::string ReadOldStationCall(platform::FileSystem& fs, const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!fs.Exists(path) || !fs.ReadAll(path, &bytes).ok()) return {};
  return StationCallOf(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

Status WriteStationSettings(platform::FileSystem& fs, const std::string& path,
                            const StationSettings& settings) {
  std::vector<uint8_t> old;
  if (fs.Exists(path)) {
    Status s = fs.ReadAll(path, &old);
    // A file that exists but cannot be read stops the write: going on with empty text would
    // replace the operator's comments and order with a fresh file.
    if (!s.ok()) return s;
  }
  std::string text = UpdateStationSettingsText(
      std::string_view(reinterpret_cast<const char*>(old.data()), old.size()), settings);
  return fs.WriteAllAtomic(path,
                           std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace mx
