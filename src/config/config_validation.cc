/*
 * Checks setting texts before they are accepted. The Check functions return an empty string for a
 * good value and otherwise a message describing what is expected. Frequency checks go through the
 * band lookups, first from megahertz to a band text and then from that text to its number.
 */
#include "config/config_validation.h"

#include <cctype>
#include <cstdlib>

namespace mx {
namespace {

// Drops inner blanks as well, so "1 60" becomes "160", while Trimmed below removes only the outer
// ones.
std::string WithoutBlanks(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out.push_back(c);
  return out;
}

std::string Trimmed(std::string_view s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}

// The position plus one is the band number, so the order must not change: "20" at index 4 is band
// 5.
constexpr const char* kBands[] = {"160", "80", "40",  "30",  "20",  "17",  "15", "12",
                                  "10",  "6",  "144", "220", "432", "12G", "23G"};

}  // namespace

int ConfigBandNumber(std::string_view band) {
  std::string b = WithoutBlanks(band);
  for (int i = 0; i < 15; ++i)
    if (b == kBands[i]) return i + 1;
  // Any text starting with "OS" counts as band 16, which has no entry in kBands; 0 means unknown.
  return b.rfind("OS", 0) == 0 ? 16 : 0;
}

std::string ConfigBandOfFrequency(std::string_view freq) {
  size_t point = freq.find('.');
  std::string mhz = Trimmed(point == std::string_view::npos ? "" : freq.substr(0, point));
  if (mhz.empty()) return "???";
  for (char c : mhz)
    if (!std::isdigit(static_cast<unsigned char>(c))) return "???";
  long m = std::strtol(mhz.c_str(), nullptr, 10);
  struct Range {
    long lo, hi;
    const char* band;
  };
  // Limits are inclusive whole megahertz, so 14.999 still falls in "20 ". Names are padded to
  // three characters, and ConfigBandNumber drops the padding again.
  static const Range kRanges[] = {{1, 1, "160"},     {3, 3, "80 "},       {7, 7, "40 "},
                                  {10, 10, "30 "},   {14, 14, "20 "},     {18, 18, "17 "},
                                  {21, 21, "15 "},   {24, 24, "12 "},     {28, 29, "10 "},
                                  {50, 55, "6  "},   {144, 148, "144"},   {220, 230, "220"},
                                  {432, 450, "432"}, {1240, 1300, "12G"}, {2300, 2500, "23G"}};
  for (const Range& r : kRanges)
    if (m >= r.lo && m <= r.hi) return r.band;
  return "???";
}

std::string CheckBandText(std::string_view band) {
  if (band.size() > 3 || ConfigBandNumber(band) == 0)
    return "a band: 160 80 40 30 20 17 15 12 10 6 144 220 432 12G 23G or OSC";
  return {};
}

std::string CheckModeText(std::string_view mode, bool am_allowed) {
  std::string m(mode.substr(0, 3));
  // Padding lets "FM" match "FM ". The comparison is case-sensitive, and a text over three
  // characters fails even if its start matches.
  m.resize(3, ' ');
  if (mode.size() <= 3) {
    for (const char* known : {"CW ", "SSB", "TTY", "AMT", "FM ", "PKT", "SST", "FST"})
      if (m == known) return {};
    if (m == "AM " && am_allowed) return {};
  }
  return am_allowed ? "a mode: CW SSB TTY AMT FM PKT SST FST AM"
                    : "a mode: CW SSB TTY AMT FM PKT SST FST (AM needs the AM column)";
}

std::string CheckPowerText(std::string_view power) {
  std::string p = WithoutBlanks(power);
  char* end = nullptr;
  // The comma makes strtod set end before it is compared. The number must use up the whole text,
  // so "100W" fails.
  if (power.size() > 4 || p.empty() || (std::strtod(p.c_str(), &end), end != p.c_str() + p.size()))
    return "a power of up to 4 characters, a number (100, 1.5)";
  return {};
}

// A band_number of 0 accepts any band; otherwise it must be 1 to 15, since the message indexes
// kBands with it. "14.010" passes for band 5.
std::string CheckFrequencyText(std::string_view freq, int band_number) {
  std::string f = Trimmed(freq);
  bool digits_and_point = !f.empty() && f.size() <= 6 && f.find('.') != std::string::npos &&
                          f.find('.') == f.rfind('.');
  for (char c : f)
    if (c != '.' && !std::isdigit(static_cast<unsigned char>(c))) digits_and_point = false;
  if (!digits_and_point) return "megahertz with a point, at most 6 characters (14.010)";
  std::string band = ConfigBandOfFrequency(f);
  if (band == "???") return "not inside an amateur band";
  if (band_number != 0 && ConfigBandNumber(band) != band_number)
    return std::string("inside the ") + kBands[band_number - 1] + " band, please";
  return {};
}

std::string CheckPrinterCodes(std::string_view codes) {
  for (char c : codes)
    if (!std::isdigit(static_cast<unsigned char>(c))) return "decimal digits only (27 15 is 2715)";
  // An empty text passes as no codes, and "2715" is two pairs.
  if (codes.size() % 2 != 0) return "pairs of digits, one pair per byte";
  if (codes.size() > 30) return "at most 15 codes";
  return {};
}

std::string CheckDataDirectory(std::string_view dir) {
  if (dir.size() > 65) return "at most 65 characters";
  // LogFileBase appends the file name directly, so the directory must end in a separator. Empty is
  // allowed.
  if (!dir.empty() && dir.back() != '\\' && dir.back() != '/')
    return "end the directory with \\ or /";
  return {};
}

std::string CheckWholeNumber(std::string_view text, long lo, long hi, long* out) {
  std::string t = Trimmed(text);
  char* end = nullptr;
  long v = t.empty() ? 0 : std::strtol(t.c_str(), &end, 10);
  // Empty text is refused rather than read as 0, and "12a" fails because strtol stops early. *out
  // is written only on success.
  if (t.empty() || end != t.c_str() + t.size() || v < lo || v > hi)
    return "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
  *out = v;
  return {};
}

}  // namespace mx
