/*
 * Maps the log's three-character modes to ADIF names and back, and checks signal-to-noise reports.
 * One constant table feeds all the lookups, which scan it from the top and return pointers or
 * spans into it, so results stay valid for the whole run. Row order therefore matters twice:
 * DigitalModes takes everything from a fixed index on, and ModeOfAdif returns the first row that
 * fits in each of its passes.
 */
#include "radio/mode_table.h"

#include <cctype>

namespace mx {
namespace {

// The first nine rows are the mode list (band_mode.h) in its order. ADIF has no AMTOR of its
// own (it is TOR with the submode AMTORFEC) and calls fast-scan TV "ATV".
constexpr ModeRow kModes[] = {
    {"CW ", "CW", "", "", "CW", false},
    {"SSB", "SSB", "", "USB LSB", "SSB", false},
    {"TTY", "RTTY", "", "", "RTTY", false},
    {"AMT", "TOR", "AMTORFEC", "AMTOR", "AMTOR", false},
    {"FM ", "FM", "", "", "FM", false},
    {"PKT", "PKT", "", "PACKET", "Packet", false},
    {"SST", "SSTV", "", "", "SSTV", false},
    {"FST", "ATV", "", "", "Fast-scan TV", false},
    {"AM ", "AM", "", "", "AM", false},
    // Digital modes: the WSJT-X family and JS8 first, then the keyboard modes.
    {"FT8", "FT8", "", "", "FT8", true},
    {"FT4", "MFSK", "FT4", "", "FT4", true},
    {"JS8", "MFSK", "JS8", "", "JS8Call", true},
    {"Q65", "MFSK", "Q65", "", "Q65", true},
    {"FS4", "MFSK", "FST4", "FST4W", "FST4, FST4W", true},
    {"JT6", "JT65", "", "JT65A JT65B JT65C", "JT65", true},
    {"JT9", "JT9", "", "", "JT9", true},
    {"JT4", "JT4", "", "", "JT4", true},
    {"MSK", "MSK144", "", "", "MSK144", true},
    {"WSP", "WSPR", "", "", "WSPR", true},
    {"PSK", "PSK", "", "PSK31 PSK63 BPSK31 BPSK63 QPSK31 QPSK63", "PSK31, PSK63", true},
    {"MFS", "MFSK", "", "", "other MFSK", true},
    {"OLV", "OLIVIA", "", "", "Olivia", true},
    {"CTI", "CONTESTI", "", "", "Contestia", true},
    {"HEL", "HELL", "", "", "Hellschreiber", true},
    {"THR", "THOR", "", "", "Thor", true},
    {"DOM", "DOMINO", "", "", "DominoEX", true},
    {"ROS", "ROS", "", "", "ROS", true},
};
// The number of rows before the first digital one. It has to move when a row is added to the first
// group, and must agree with the digital flags, because DigitalModes uses this index while
// IsDigitalMode reads the flag.
constexpr size_t kFirstDigital = 9;

// The result is a view into the caller's text and lives no longer than it.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The cast is needed because toupper is undefined for negative char values.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool InNameList(std::string_view list, std::string_view value) {
  while (!list.empty()) {
    size_t blank = list.find(' ');
    // Whole names are compared, so "PSK3" does not match "PSK31". For the last name blank is npos,
    // and substr takes the rest. Names are parted by single blanks; a double one would create an
    // empty name.
    if (SameLetters(list.substr(0, blank), value)) return true;
    if (blank == std::string_view::npos) break;
    list.remove_prefix(blank + 1);
  }
  return false;
}

}  // namespace

std::span<const ModeRow> ModeTable() {
  return kModes;
}

std::span<const ModeRow> DigitalModes() {
  return std::span<const ModeRow>(kModes).subspan(kFirstDigital);
}

// Unlike the ADIF lookup this one heeds case: "FT8" is found, "ft8" is not.
const ModeRow* FindMode(std::string_view text) {
  text = Trimmed(text);
  if (text.empty()) return nullptr;
  for (const ModeRow& m : kModes)
    if (Trimmed(m.text) == text) return &m;
  return nullptr;
}

bool IsDigitalMode(std::string_view text) {
  const ModeRow* m = FindMode(text);
  return m && m->digital;
}

const ModeRow* ModeOfAdif(std::string_view mode, std::string_view submode) {
  mode = Trimmed(mode);
  submode = Trimmed(submode);
  if (mode.empty()) return nullptr;
  // MFSK with FT4 finds its row by adif_submode, MFSK with FST4W through read_also.
  if (!submode.empty())
    for (const ModeRow& m : kModes)
      if (SameLetters(m.adif_mode, mode) &&
          (SameLetters(m.adif_submode, submode) || InNameList(m.read_also, submode)))
        return &m;
  // Rows with a submode are passed over, so plain MFSK, or MFSK with an unknown submode, becomes
  // "MFS" and not the earlier "FT4". TOR with an unknown submode fits no pass and gives nullptr.
  for (const ModeRow& m : kModes)
    if (SameLetters(m.adif_mode, mode) && m.adif_submode.empty()) return &m;
  // A mode whose rows all carry a submode (TOR): its first row.
  if (submode.empty())
    for (const ModeRow& m : kModes)
      if (SameLetters(m.adif_mode, mode)) return &m;
  // Last resort for a submode or old name written as MODE, such as "FT4" or "PACKET".
  for (const ModeRow& m : kModes)
    if ((!m.adif_submode.empty() && SameLetters(m.adif_submode, mode)) ||
        InNameList(m.read_also, mode))
      return &m;
  return nullptr;
}

bool DbReportValid(std::string_view report) {
  while (!report.empty() && report.back() == ' ') report.remove_suffix(1);
  if (report.size() < 2 || report.size() > 3 || (report[0] != '+' && report[0] != '-'))
    return false;
  int value = 0;
  for (char c : report.substr(1)) {
    // Also refuses a blank between sign and digit, as in "- 5".
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  // JT65, JT9 and Q65 decode down to -30 dB; FT8 and FT4 stop near -24.
  return report[0] == '+' ? value <= 40 : value <= 30;
}

}  // namespace mx
