#include "radio/band_mode.h"

#include <algorithm>

namespace mx {

// The order is a contract: ModeNumber returns index + 1, and the first nine rows of the mode table
// follow it too. "AM " has to stay last, since index 8 is the one ModeNumber folds onto 8.
const std::array<const char*, 9> kModeList = {"CW ", "SSB", "TTY", "AMT", "FM ",
                                              "PKT", "SST", "FST", "AM "};

int BandNumber(std::string_view band) {
  // Called for every contact of a rebuild, so the blanks are dropped into a small buffer.
  char t[8];
  size_t n = 0;
  for (char c : band) {
    if (c == ' ') continue;
    if (n == sizeof t) return 0;  // longer than any band text
    t[n++] = c;
  }
  const std::string_view text(t, n);
  static constexpr std::string_view kBands[] = {"160", "80", "40",  "30",  "20",  "17",  "15", "12",
                                                "10",  "6",  "144", "220", "432", "12G", "23G"};
  for (int i = 0; i < 15; ++i) {
    const std::string_view b = kBands[i];
    // The size test comes first, so a text of blanks alone (n = 0) never reads the unset buffer.
    // No band name is longer than three characters, which makes this a full comparison: "20 "
    // shrinks to "20", matches index 4 and returns 5.
    if (b.size() == n && b[0] == t[0] && (n < 2 || b[1] == t[1]) && (n < 3 || b[2] == t[2]))
      return i + 1;
  }
  if (n >= 2 && t[0] == 'O' && t[1] == 'S') return 16;  // OSCAR: satellite
  return 0;
}

int ModeNumber(std::string_view mode) {
  // Refuses an unpadded "CW" and keeps code() from reading past the end.
  if (mode.size() != 3) return 0;
  // The three characters as one number, so each mode is a single comparison.
  auto code = [](std::string_view t) {
    return static_cast<uint32_t>(static_cast<uint8_t>(t[0])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(t[1])) << 8 | static_cast<uint8_t>(t[2]);
  };
  const uint32_t c = code(mode);
  for (int i = 0; i < static_cast<int>(kModeList.size()); ++i) {
    // "AM ", the ninth, shares FST's slot.
    if (c == code(std::string_view(kModeList[i], 3))) return i < kModeCount ? i + 1 : kModeCount;
  }
  return 0;
}

namespace {

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whole-number conversion: leading blanks skipped, then only digits (an empty part fails).
std::optional<long> ToInteger(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  // Nine digits at most keep the value within a 32-bit long; leading zeros count towards the nine.
  // Trailing blanks fail, so the caller strips them first.
  if (!AllDigits(s) || s.size() > 9) return std::nullopt;
  long v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

// An inclusive range of whole megahertz: anything from 14.000 to 14.999 is "20 ".
struct BandRow {
  long low, high;
  const char* band;
};
constexpr BandRow kBands[] = {
    {1, 1, "160"},     {3, 3, "80 "},       {7, 7, "40 "},       {10, 10, "30 "},
    {14, 14, "20 "},   {18, 18, "17 "},     {21, 21, "15 "},     {24, 24, "12 "},
    {28, 29, "10 "},   {50, 55, "6  "},     {144, 148, "144"},   {220, 230, "220"},
    {432, 450, "432"}, {1240, 1300, "12G"}, {2300, 2500, "23G"},
};

struct DecodeRow {
  uint8_t code;
  const char* mode;  // nullptr: the digital mode of the preference
};
// The mask is applied to the radio's code before the rows are compared, so a row must hold the
// masked value. For family A, 0x82 & 0x7F gives 2 and reads as "CW ".
struct DecodeTable {
  uint8_t mask;
  std::initializer_list<DecodeRow> rows;
};

const DecodeTable kDecodeA{
    0x7F, {{2, "CW "}, {4, "USB"}, {8, "LSB"}, {16, "AM "}, {32, "FM "}, {64, nullptr}}};
const DecodeTable kDecodeC{
    0xFF, {{'1', "SSB"}, {'2', "SSB"}, {'3', "CW "}, {'4', "FM "}, {'5', "AM "}, {'6', nullptr}}};
const DecodeTable kDecodeD{
    0xFF, {{0, "LSB"}, {1, "USB"}, {2, "AM "}, {3, "CW "}, {4, nullptr}, {5, "FM "}}};
const DecodeTable kDecodeT{
    0xFF, {{0, "LSB"}, {1, "USB"}, {2, "CW "}, {3, "AM "}, {4, "FM "}, {5, nullptr}, {6, "PKT"}}};
const DecodeTable kDecodeU{
    0xFF, {{0, "LSB"}, {1, "USB"}, {2, "CW "}, {3, "CW "}, {4, "AM "}, {5, "FM "}}};
// "FSK" is not in kModeList and is not folded later, so InModeList refuses it; ReadRadio skips
// that check for the echo-handshake radios.
const DecodeTable kDecodeV{
    0x07, {{0, "LSB"}, {1, "USB"}, {2, "CW "}, {3, "AM "}, {4, "FM "}, {5, "FSK"}}};
const DecodeTable kDecodeW{0x07,
                           {{0, "LSB"},
                            {1, "USB"},
                            {2, "CW "},
                            {3, "CW "},
                            {4, "AM "},
                            {5, "AM "},
                            {6, "FSK"},
                            {7, "FM "}}};
// Each mode has its own bit, so a code with two of these bits set matches no row.
const DecodeTable kDecodeX{0x1F, {{1, "FM "}, {2, "AM "}, {4, "CW "}, {8, "USB"}, {16, "LSB"}}};

const DecodeTable* DecodeTableOf(char family) {
  if (family >= 'D' && family <= 'S') return &kDecodeD;
  switch (family) {
    case 'A':
      return &kDecodeA;
    case 'C':
      return &kDecodeC;
    case 'T':
      return &kDecodeT;
    case 'U':
      return &kDecodeU;
    case 'V':
      return &kDecodeV;
    case 'W':
      return &kDecodeW;
    case 'X':
      return &kDecodeX;
    default:
      return nullptr;
  }
}

// Encode columns, in this order.
constexpr const char* kEncodeModes[8] = {"LSB", "USB", "CW ", "AM ", "FM ", "TTY", "PKT", "AMT"};
// codes[i] belongs to kEncodeModes[i], so the two change together. The codes are not simply the
// decode rows reversed: family T takes 0x04 for "AM " but reports 3.
struct EncodeRow {
  char family;
  uint8_t codes[8];
};
constexpr EncodeRow kEncode[] = {
    {'A', {0x4E, 0x4F, 0x50, 0x4D, 0x4C, 0x58, 0x58, 0x58}},
    {'C', {'1', '2', '3', '5', '4', '6', '6', '6'}},
    {'D', {0x00, 0x01, 0x03, 0x02, 0x05, 0x04, 0x04, 0x04}},  // every letter D to S
    {'T', {0x00, 0x01, 0x02, 0x04, 0x06, 0x08, 0x0A, 0x08}},
    {'U', {0x00, 0x01, 0x02, 0x04, 0x05, 0x00, 0x00, 0x00}},
    {'V', {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x15, 0x15}},
    {'W', {0x10, 0x11, 0x12, 0x14, 0x17, 0x16, 0x16, 0x16}},
    {'X', {0x10, 0x08, 0x04, 0x02, 0x01, 0x10, 0x10, 0x10}},
};

}  // namespace

std::string FrequencyTextOf(std::string_view digits) {
  if (digits.size() != 11) return "";
  // Below 100 kHz (and for all zeros) the text starts at the point, as it does below 1 MHz;
  // starting further right would drop the point and read as a different frequency.
  size_t p = std::min<size_t>(digits.find_first_not_of('0'), 5);
  // "00014025000" has p = 3 and becomes "00014.025000", from which six characters give "14.025".
  // Digits beyond the sixth character are cut, not rounded. With p at most 5, six characters are
  // there to take.
  std::string text = std::string(digits.substr(0, 5)) + "." + std::string(digits.substr(5));
  return text.substr(p, 6);
}

std::string BandOfFrequencyText(std::string_view text) {
  size_t point = text.find('.');
  std::string_view whole =
      point == std::string_view::npos ? std::string_view() : text.substr(0, point);
  while (!whole.empty() && whole.back() == ' ') whole.remove_suffix(1);
  // Below 1 MHz the text starts with its point, so the whole part is empty and the conversion
  // fails, as it does for a text without a point.
  std::optional<long> mhz = ToInteger(whole);
  if (!mhz) return "???";
  for (const BandRow& row : kBands) {
    if (*mhz >= row.low && *mhz <= row.high) return row.band;
  }
  return "???";
}

std::string FrequencyDigitsOfText(std::string_view text) {
  size_t point = text.find('.');
  if (point == std::string_view::npos || point > 5) return "";
  std::string whole(text.substr(0, point));
  std::string fraction(text.substr(point + 1));
  while (!whole.empty() && whole.front() == ' ') whole.erase(0, 1);
  std::replace(fraction.begin(), fraction.end(), ' ', '0');
  // The earlier limit of five characters before the point keeps 5 - whole.size() from wrapping.
  // "7.04" gives "00007" + "04", and four more zeros make "00007040000".
  std::string digits = std::string(5 - whole.size(), '0') + whole + fraction;
  if (digits.size() > 11) return "";
  digits.append(11 - digits.size(), '0');
  // This one test at the end catches letters, signs, a second point and blanks inside the
  // megahertz.
  return AllDigits(digits) ? digits : "";
}

std::string DigitalModeOf(std::string_view preference) {
  if (preference == "T") return "TTY";
  if (preference == "A") return "AMT";
  if (preference == "P") return "PKT";
  return "";
}

std::string DecodeRadioMode(char family, uint8_t code, bool remember,
                            std::string_view digital_preference, ModeMemory& memory) {
  std::string mode;
  if (const DecodeTable* table = DecodeTableOf(family)) {
    uint8_t masked = code & table->mask;
    for (const DecodeRow& row : table->rows) {
      if (row.code == masked) {
        mode = row.mode ? row.mode : DigitalModeOf(digital_preference);
        break;
      }
    }
  }
  // Stored before the folding below, because "SSB" would lose which side band to put the radio
  // back on. A code without a row stores an empty text.
  if (remember) memory.remembered_mode = mode;
  // A digital mode set by the program reads back from many radios as TTY or LSB.
  const std::string& last = memory.last_mode_set;
  // Family X, for example, is sent 0x10 for "PKT", which its table reads back as "LSB"; without
  // this the contact would turn into "SSB".
  if ((last == "PKT" || last == "AMT") && (mode == "TTY" || mode == "LSB")) return last;
  if (mode == "LSB" || mode == "USB") return "SSB";
  return mode;
}

std::optional<uint8_t> EncodeRadioMode(char family, std::string_view mode) {
  // Letters D to S share one row, stored under D.
  if (family >= 'D' && family <= 'S') family = 'D';
  for (const EncodeRow& row : kEncode) {
    if (row.family != family) continue;
    for (int i = 0; i < 8; ++i) {
      // "SSB" matches no column and gives no code; SetRadioMode then sends no mode command but
      // still records the mode.
      if (mode == kEncodeModes[i]) return row.codes[i];
    }
  }
  return std::nullopt;
}

// Compares the padded text exactly, so "CW" without its blank is not in the list.
bool InModeList(std::string_view text) {
  return std::any_of(kModeList.begin(), kModeList.end(), [&](const char* m) { return text == m; });
}

std::string ModeToSend(std::string_view mode, std::string_view frequency_text) {
  if (mode != "SSB") return std::string(mode);
  // Relies on FrequencyTextOf dropping leading zeros: "7.0255" has its point at index 1 and gives
  // "LSB", "14.025" gives "USB".
  return frequency_text.size() >= 2 && frequency_text[1] == '.' ? "LSB" : "USB";
}

SpotBand SpotBandAndMode(std::string_view digits) {
  if (digits.size() < 8) return {};
  // ToInteger alone would accept leading blanks, so the digits are checked first.
  std::optional<long> m =
      AllDigits(digits.substr(0, 5)) ? ToInteger(digits.substr(0, 5)) : std::nullopt;
  std::optional<long> k =
      AllDigits(digits.substr(5, 3)) ? ToInteger(digits.substr(5, 3)) : std::nullopt;
  if (!m || !k) return {};
  // The phone result names the side band, not "SSB", so EncodeRadioMode can take it directly.
  auto pick = [](int band, bool cw, const char* phone) {
    return SpotBand{band, cw ? "CW " : phone};
  };
  // Kilohertz within the megahertz, 0 to 999; the last three digits play no part. "00014025000"
  // gives 14 and 25, and 25 < 150 makes it band 5, "CW ".
  long K = *k;
  switch (*m) {
    case 1:
      return pick(1, K > 800 && K < 850, "LSB");
    case 3:
      return pick(2, K < 750, "LSB");
    case 7:
      return pick(3, K < 50, "LSB");
    case 10:
      // This band has no phone part here, so every spot in it is CW.
      return pick(4, true, "USB");
    case 14:
      return pick(5, K < 150, "USB");
    case 18:
      return pick(6, K > 68 && K < 110, "USB");
    case 21:
      return pick(7, K < 200, "USB");
    case 24:
      return pick(8, K > 890 && K < 930, "USB");
    case 28:
    case 29:
      return pick(9, K < 300, "USB");
    case 50:
      return pick(10, K < 100, "USB");
    case 144:
      return pick(11, K < 300, "USB");
    default:
      return {};
  }
}

}  // namespace mx
