/*
 * Decodes one sequence at a time, its length taken from the lead byte, and stops at the first bad
 * one, leaving the code points before it in out.
 */
#include "windows/utf8_text.h"

#include <cstdint>

namespace mx::display {

bool DecodeUtf8(std::string_view text, std::u32string* out) {
  out->clear();
  for (size_t i = 0; i < text.size();) {
    uint8_t b = static_cast<uint8_t>(text[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > text.size()) return false;
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < len; ++k) {
      uint8_t c = static_cast<uint8_t>(text[i + k]);
      if ((c >> 6) != 2) return false;
      // Each continuation byte adds six bits: E2 94 80 gives 2, then 0x94, then 0x2500.
      cp = (cp << 6) | (c & 0x3F);
    }
    out->push_back(cp);
    i += len;
  }
  return true;
}

}  // namespace mx::display
