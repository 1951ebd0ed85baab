// Code page 437, the PC's character set, against Unicode. Every one of the 256 codes has a
// printable glyph here (0x00 is a blank, 0x01-0x1F and 0x7F the PC's pictures), so drawing a
// cell can never send a control character to the terminal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace mx::platform {

// The Unicode code point drawn for a CP437 code.
char32_t Cp437ToUnicode(uint8_t code);

// The CP437 code of a typed Unicode character, if the code page has it. ASCII 0x20-0x7E maps
// to itself; C0 controls and DEL are keys, not text, and give nothing here. A few look-alikes
// are accepted too (Greek beta and mu for the code page's sharp s and micro sign).
std::optional<uint8_t> UnicodeToCp437(char32_t cp);

// UTF-8 text of a CP437 code's glyph (1 to 3 bytes).
std::string Cp437ToUtf8(uint8_t code);

}  // namespace mx::platform
