// CP437 glyphs as Unicode, for the window sources (UTF-8 text art) and the window dump.
// Private to the window code until the platform layer offers the same table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mx::display {

// The Unicode code point drawn for a CP437 byte (00 is drawn as a blank).
char32_t GlyphOf(uint8_t ch);
// The CP437 byte whose glyph is this code point, if any (U+0020 gives 20, never 00).
std::optional<uint8_t> Cp437Of(char32_t cp);
// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t cp);
// Decodes UTF-8 text into code points; false on a malformed sequence.
bool DecodeUtf8(std::string_view text, std::u32string* out);

}  // namespace mx::display
