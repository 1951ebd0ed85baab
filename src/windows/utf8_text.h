// UTF-8 decoding for the window sources, whose text art is UTF-8; the code page mapping itself
// is platform/cp437.h.
#pragma once

#include <string>
#include <string_view>

namespace mx::display {

// Decodes UTF-8 text into code points; false on a malformed or cut sequence.
bool DecodeUtf8(std::string_view text, std::u32string* out);

}  // namespace mx::display
