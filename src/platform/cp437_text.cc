/*
 * Converts text between CP437 and the encodings outside, one character at a time. Incoming bytes
 * become code points, by UTF-8 or else by the Windows table, and each takes its CP437 code if
 * there is one and its ASCII fallback if not. Outgoing text goes through each code's glyph, to
 * UTF-8 or through the same fallback tables to ASCII. The tables are indexed by offset from the
 * start of their range, so their entries must keep their order and number.
 */
#include "platform/cp437_text.h"

#include <array>
#include <optional>
#include <span>

#include "platform/cp437.h"

namespace mx::platform {
namespace {

// U+00C0..U+00FF and U+0100..U+017F, one ASCII letter each; '*' marks the few that take two
// or more letters (kLonger).
constexpr std::string_view kLatin1Letters =
    "AAAAAA*CEEEEIIII"   // C0
    "DNOOOOOxOUUUUY**"   // D0
    "aaaaaa*ceeeeiiii"   // E0
    "dnooooo/ouuuuy*y";  // F0
// The index is the code point less 0x100: U+0142 is index 0x42 and gives "l".
constexpr std::string_view kLatinExtendedA =
    "AaAaAaCcCcCcCcDd"   // 0100
    "DdEeEeEeEeEeGgGg"   // 0110
    "GgGgHhHhIiIiIiIi"   // 0120
    "Ii**JjKkkLlLlLlL"   // 0130
    "lLlNnNnNnnNnOoOo"   // 0140
    "Oo**RrRrRrSsSsSs"   // 0150
    "SsTtTtTtUuUuUuUu"   // 0160
    "UuUuWwYyYZzZzZzs";  // 0170

// A code point and its ASCII text; kOthers uses it for single characters as well.
struct Longer {
  char32_t cp;
  std::string_view ascii;
};
// Each '*' in the two letter tables needs an entry here, or OneOf returns nothing for it.
constexpr Longer kLonger[] = {
    {0x00C6, "AE"}, {0x00DE, "Th"}, {0x00DF, "ss"}, {0x00E6, "ae"}, {0x00FE, "th"},
    {0x0132, "IJ"}, {0x0133, "ij"}, {0x0152, "OE"}, {0x0153, "oe"},
};

// Greek (U+0391..U+03A9, U+03B1..U+03C9) after ELOT 743; U+03A2 has no letter.
constexpr std::string_view kGreek[] = {"A", "V", "G", "D", "E",  "Z",  "I", "Th", "I",
                                       "K", "L", "M", "N", "X",  "O",  "P", "R",  "",
                                       "S", "T", "Y", "F", "Ch", "Ps", "O"};
// Cyrillic U+0410..U+042F; the small letters follow them in the same order.
constexpr std::string_view kCyrillic[] = {
    "A", "B", "V", "G", "D", "E",  "Zh", "Z",  "I",  "Y",    "K", "L", "M", "N", "O",  "P",
    "R", "S", "T", "U", "F", "Kh", "Ts", "Ch", "Sh", "Shch", "",  "Y", "",  "E", "Yu", "Ya"};

// Everything else with a reasonable ASCII form: accented Greek, further Cyrillic and Latin,
// the CP437 symbols, and the typographic punctuation of word processors.
constexpr Longer kOthers[] = {
    {0x00A1, "!"},  {0x00A2, "c"},  {0x00A3, "L"},  {0x00A5, "Y"},   {0x00AA, "a"},
    {0x00AB, "<<"}, {0x00B0, "o"},  {0x00B1, "+-"}, {0x00B2, "2"},   {0x00B5, "u"},
    {0x00B7, "."},  {0x00BA, "o"},  {0x00BB, ">>"}, {0x00BC, "1/4"}, {0x00BD, "1/2"},
    {0x00BF, "?"},  {0x0192, "f"},  {0x0218, "S"},  {0x0219, "s"},   {0x021A, "T"},
    {0x021B, "t"},  {0x0386, "A"},  {0x0388, "E"},  {0x0389, "I"},   {0x038A, "I"},
    {0x038C, "O"},  {0x038E, "Y"},  {0x038F, "O"},  {0x0390, "i"},   {0x03AC, "a"},
    {0x03AD, "e"},  {0x03AE, "i"},  {0x03AF, "i"},  {0x03B0, "y"},   {0x03C2, "s"},
    {0x03CA, "i"},  {0x03CB, "y"},  {0x03CC, "o"},  {0x03CD, "y"},   {0x03CE, "o"},
    {0x0401, "Yo"}, {0x0404, "Ye"}, {0x0406, "I"},  {0x0407, "Yi"},  {0x0451, "yo"},
    {0x0454, "ye"}, {0x0456, "i"},  {0x0457, "yi"}, {0x0490, "G"},   {0x0491, "g"},
    {0x2013, "-"},  {0x2014, "-"},  {0x2018, "'"},  {0x2019, "'"},   {0x201A, ","},
    {0x201C, "\""}, {0x201D, "\""}, {0x201E, "\""}, {0x2022, "*"},   {0x2026, "..."},
    {0x20A7, "Pt"}, {0x2219, "."},  {0x2248, "~"},  {0x2264, "<="},  {0x2265, ">="},
};

// Windows-1252's letters and signs in 0x80..0x9F (Latin-1 has control codes there); 0 for
// the five unassigned codes.
constexpr char32_t kWindows1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// A linear search; an empty result means the table has no entry.
std::string_view Find(std::span<const Longer> table, char32_t cp) {
  for (const Longer& l : table)
    if (l.cp == cp) return l.ascii;
  return {};
}

// The caller has checked that i is inside letters. U+00C6 finds '*' at index 6 and so takes "AE"
// from kLonger.
std::string_view OneOf(std::string_view letters, size_t i, char32_t cp) {
  if (letters[i] != '*') return letters.substr(i, 1);
  return Find(kLonger, cp);
}

}  // namespace

// The range tests keep each index inside its table. The result points to static storage, so it
// stays valid after the call.
std::string_view AsciiFallback(char32_t cp) {
  if (cp >= 0xC0 && cp <= 0xFF) return OneOf(kLatin1Letters, cp - 0xC0, cp);
  if (cp >= 0x100 && cp <= 0x17F) return OneOf(kLatinExtendedA, cp - 0x100, cp);
  if (cp >= 0x391 && cp <= 0x3A9) return kGreek[cp - 0x391];
  // U+03C2 would land on the empty slot of the capitals, so it is left to kOthers, which gives
  // "s".
  if (cp >= 0x3B1 && cp <= 0x3C9 && cp != 0x3C2) {
    // The small letters: the capital's transliteration in lower case, "th" for "Th".
    static const auto kSmall = [] {
      std::array<std::string, 25> t{};
      for (size_t i = 0; i < t.size(); ++i) {
        t[i] = std::string(kGreek[i]);
        for (char& c : t[i]) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
      }
      return t;
    }();
    return kSmall[cp - 0x3B1];
  }
  // Small letters start 32 after the capitals: U+0436 is index 6 and gives "zh". The two signs
  // with an empty entry give nothing.
  if (cp >= 0x410 && cp <= 0x44F) {
    static const auto kSmall = [] {
      std::array<std::string, 32> t{};
      for (size_t i = 0; i < t.size(); ++i) {
        t[i] = std::string(kCyrillic[i]);
        for (char& c : t[i]) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
      }
      return t;
    }();
    return cp < 0x430 ? kCyrillic[cp - 0x410] : std::string_view(kSmall[cp - 0x430]);
  }
  if (cp == 0xA0) return " ";
  return Find(kOthers, cp);
}

// The code page is asked before the fallback, so "ü" stays 0x81 and does not turn into "u". A
// character with neither form gives an empty string and vanishes from the text.
std::string Cp437OfCodePoint(char32_t cp) {
  if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) return " ";
  if (std::optional<uint8_t> code = UnicodeToCp437(cp))
    return std::string(1, static_cast<char>(*code));
  return std::string(AsciiFallback(cp));
}

// On failure out holds the characters decoded so far, so use it only when the result is true.
bool DecodeUtf8(std::string_view text, std::u32string* out) {
  out->clear();
  for (size_t i = 0; i < text.size();) {
    uint8_t b = static_cast<uint8_t>(text[i]);
    // The lead byte gives the length. Continuation bytes, 0xC0, 0xC1 and those above 0xF4 cannot
    // start a character and get 0.
    size_t len = b < 0x80                 ? 1
                 : b >= 0xC2 && b <= 0xDF ? 2
                 : b >= 0xE0 && b <= 0xEF ? 3
                 : b >= 0xF0 && b <= 0xF4 ? 4
                                          : 0;
    if (len == 0 || i + len > text.size()) return false;
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; k < len; ++k) {
      uint8_t c = static_cast<uint8_t>(text[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: D0 96 gives 0x10 << 6 | 0x16 = 0x416.
      cp = (cp << 6) | (c & 0x3F);
    }
    // The least code point that needs each length, indexed by len. E0 80 80 decodes to 0, below
    // 0x800, and is refused as overlong.
    const char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
    out->push_back(cp);
    i += len;
  }
  return true;
}

// The choice is made for the whole text: one malformed sequence makes every byte count as a single
// character. Pure ASCII skips the decoding and takes the byte loop. A lone 0xFC is not valid
// UTF-8, so it is read as "ü" and becomes 0x81.
std::string Cp437FromOutside(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool ascii = true;
  for (char c : text) ascii = ascii && static_cast<uint8_t>(c) < 0x80;
  std::u32string cps;
  if (!ascii && DecodeUtf8(text, &cps)) {
    for (char32_t cp : cps) out += Cp437OfCodePoint(cp);
    return out;
  }
  for (char c : text) {
    uint8_t b = static_cast<uint8_t>(c);
    char32_t cp = b >= 0x80 && b < 0xA0 ? kWindows1252[b - 0x80] : b;
    // Zero marks the unassigned Windows codes, which become "?".
    out += cp == 0 ? std::string("?") : Cp437OfCodePoint(cp);
  }
  return out;
}

std::string Utf8OfCp437(std::string_view text) {
  std::string out;
  for (char c : text) out += Cp437ToUtf8(static_cast<uint8_t>(c));
  return out;
}

// The result can be longer than the input, as one glyph may need several letters. Printable ASCII
// is copied directly because AsciiFallback does not cover it.
std::string AsciiOfCp437(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    uint8_t b = static_cast<uint8_t>(c);
    if (b >= 0x20 && b < 0x7F) {
      out += c;
      continue;
    }
    std::string_view f = AsciiFallback(Cp437ToUnicode(b));
    // Code 0 draws as a blank, for which AsciiFallback has no entry, so it is handled here and
    // does not become "?".
    out += f.empty() ? std::string_view(b == 0 ? " " : "?") : f;
  }
  return out;
}

}  // namespace mx::platform
