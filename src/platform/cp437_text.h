// Texts between code page 437 (inside the record and on the screen) and the outside: UTF-8
// and Latin-1 come in (keys, imported files), ASCII goes out where a format allows nothing
// else (ADIF's String type). A letter the code page has is kept as its CP437 code ("ü" is
// 0x81); any other letter becomes its nearest ASCII form: the letter without its accent
// ("ł" gives "l"), a transliteration of Greek and Cyrillic ("Ж" gives "Zh").
#pragma once

#include <string>
#include <string_view>

namespace mx::platform {

// The nearest ASCII text of a code point ("ü" "u", "ß" "ss", "Æ" "AE", "Я" "Ya"); empty when
// there is none. ASCII itself is not asked for here.
std::string_view AsciiFallback(char32_t cp);

// One character from outside: its CP437 code when the code page has it, else its ASCII
// fallback; control characters become a blank; empty when nothing fits.
std::string Cp437OfCodePoint(char32_t cp);

// Decodes UTF-8 strictly (no overlong forms, surrogates or code points past U+10FFFF); false
// on a malformed or cut sequence.
bool DecodeUtf8(std::string_view text, std::u32string* out);

// A text read from outside, as CP437: UTF-8 when it is valid UTF-8, else Latin-1 with the
// Windows additions in 0x80-0x9F (what other programs write when not UTF-8).
std::string Cp437FromOutside(std::string_view text);

// CP437 text as UTF-8 (each code's glyph) and as printable ASCII (32..126: the fallback of
// each glyph, "?" where there is none).
std::string Utf8OfCp437(std::string_view text);
std::string AsciiOfCp437(std::string_view text);

}  // namespace mx::platform
