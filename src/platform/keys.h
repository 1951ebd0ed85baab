// BIOS key words: scan code * 256 + character. The terminal backend decodes terminal input
// into these, so the rest of the program sees the keyboard as the PC BIOS reported it.
#pragma once

#include <cstdint>

namespace mx::platform {

using KeyWord = uint16_t;

constexpr uint8_t ScanOf(KeyWord k) {
  return static_cast<uint8_t>(k >> 8);
}
constexpr uint8_t CharOf(KeyWord k) {
  return static_cast<uint8_t>(k & 0xFF);
}
constexpr KeyWord MakeKey(uint8_t scan, uint8_t ch) {
  return static_cast<KeyWord>((scan << 8) | ch);
}

namespace key {
constexpr KeyWord kEsc = 0x011B;
constexpr KeyWord kEnter = 0x1C0D;
constexpr KeyWord kCtrlEnter = 0x1C0A;
constexpr KeyWord kTab = 0x0F09;
constexpr KeyWord kShiftTab = 0x0F00;
constexpr KeyWord kBackspace = 0x0E08;
constexpr KeyWord kUp = 0x4800;
constexpr KeyWord kDown = 0x5000;
constexpr KeyWord kLeft = 0x4B00;
constexpr KeyWord kRight = 0x4D00;
constexpr KeyWord kHome = 0x4700;
constexpr KeyWord kEnd = 0x4F00;
constexpr KeyWord kPgUp = 0x4900;
constexpr KeyWord kPgDn = 0x5100;
constexpr KeyWord kIns = 0x5200;
constexpr KeyWord kDel = 0x5300;
constexpr KeyWord kCtrlLeft = 0x7300;
constexpr KeyWord kCtrlRight = 0x7400;
constexpr KeyWord kCtrlHome = 0x7700;
constexpr KeyWord kCtrlEnd = 0x7500;
constexpr KeyWord kCtrlPgUp = 0x8400;
constexpr KeyWord kCtrlPgDn = 0x7600;
constexpr KeyWord kF1 = 0x3B00;  // F1..F10 are scan codes 59..68
constexpr KeyWord F(int n) {
  return static_cast<KeyWord>((58 + n) << 8);
}
constexpr KeyWord kShiftF8 = 0x5B00;
constexpr KeyWord kShiftF10 = 0x5D00;
constexpr KeyWord kAltF1 = 0x6800;
constexpr KeyWord kAltF2 = 0x6900;
constexpr KeyWord kAltMinus = 0x8200;
constexpr KeyWord kAltEquals = 0x8300;
constexpr KeyWord kCtrlBreak = 0x0000;

// The characters those keys carry, for code that tells a key by its character alone.
constexpr uint8_t kEscChar = CharOf(kEsc), kEnterChar = CharOf(kEnter), kTabChar = CharOf(kTab),
                  kBackspaceChar = CharOf(kBackspace);
}  // namespace key

// The character Ctrl+letter (either case) carries: 1 for A up to 26 for Z.
constexpr uint8_t CtrlChar(char letter) {
  return static_cast<uint8_t>(letter & 0x1F);
}

// Enter and Esc by their scan code, whatever character the key word carries.
constexpr bool IsEnter(KeyWord k) {
  return ScanOf(k) == ScanOf(key::kEnter);
}
constexpr bool IsEsc(KeyWord k) {
  return ScanOf(k) == ScanOf(key::kEsc);
}

// Scan code of the key that types an ASCII character on a US keyboard (0 if none).
uint8_t ScanForAscii(uint8_t ch);
// The key word a typed ASCII (or CP437) character produces.
KeyWord KeyForChar(uint8_t ch);
// Alt+letter (A..Z, either case): scan code of the letter, character 0.
KeyWord AltKey(char letter);
// Ctrl+letter: scan code of the letter, character 1..26.
KeyWord CtrlKey(char letter);

}  // namespace mx::platform
