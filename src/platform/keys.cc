/*
 * Builds BIOS key words for plain, Alt and Ctrl characters by pairing a US-layout scan code, taken
 * from an a-to-z table or a switch, with the character the key carries.
 */
#include "platform/keys.h"

#include <cctype>

namespace mx::platform {
namespace {

// Scan codes of the letter keys a..z (the US layout's rows QWERTY, ASDF, ZXCV).
constexpr uint8_t kLetterScan[26] = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // a..m
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // n..z
};

}  // namespace

uint8_t ScanForAscii(uint8_t ch) {
  // The 0x80 bound keeps out accented letters that some locales accept in isalpha; they would
  // index outside the 26 entries.
  if (ch < 0x80 && std::isalpha(ch)) return kLetterScan[std::tolower(ch) - 'a'];
  if (ch >= '1' && ch <= '9') return static_cast<uint8_t>(ch - '1' + 2);
  switch (ch) {
    case '0':
    case ')':
      return 11;
    case '!':
      return 2;
    case '@':
      return 3;
    case '#':
      return 4;
    case '$':
      return 5;
    case '%':
      return 6;
    case '^':
      return 7;
    case '&':
      return 8;
    case '*':
      return 9;
    case '(':
      return 10;
    case '-':
    case '_':
      return 12;
    case '=':
    case '+':
      return 13;
    case '\b':
      return 14;
    case '\t':
      return 15;
    case '[':
    case '{':
      return 26;
    case ']':
    case '}':
      return 27;
    case '\r':
      return 28;
    case ';':
    case ':':
      return 39;
    case '\'':
    case '"':
      return 40;
    case '`':
    case '~':
      return 41;
    case '\\':
    case '|':
      return 43;
    case ',':
    case '<':
      return 51;
    case '.':
    case '>':
      return 52;
    case '/':
    case '?':
      return 53;
    case ' ':
      return 57;
    case '\x1b':
      return 1;
    default:
      return 0;
  }
}

// A character with no US key keeps its code under scan 0: 'a' gives 0x1E61, 0x80 gives 0x0080.
KeyWord KeyForChar(uint8_t ch) {
  return MakeKey(ScanForAscii(ch), ch);
}

KeyWord AltKey(char letter) {
  return MakeKey(kLetterScan[std::tolower(static_cast<unsigned char>(letter)) - 'a'], 0);
}

// As in AltKey, the table index is unchecked, so letter must be A-Z or a-z. 'C' gives index 2,
// scan 46 and character 3: 0x2E03.
KeyWord CtrlKey(char letter) {
  int i = std::tolower(static_cast<unsigned char>(letter)) - 'a';
  return MakeKey(kLetterScan[i], CtrlChar(letter));
}

}  // namespace mx::platform
