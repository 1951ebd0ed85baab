// Reading a DX-spot line: its blank-separated words, the frequency word turned into the
// 11 frequency digits (hertz), and the 40-character text of a listed spot. Pure functions over
// outside input: every index is checked, nothing is read past the text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mx {

constexpr size_t kSpotEntryWidth = 40;

// Word n (1-based) of text, words being separated by runs of blanks; empty when there is none.
std::string_view SpotWord(std::string_view text, int n);

// The frequency word (kilohertz with a point, "7025.5" or "14025.0") as frequency digits:
// a point at position 5 gives "0000" + word + "00", at position 6 "000" + word + "00", the
// point removed and the first 11 characters kept. Any other point position, no point, or a
// result that is not all digits gives nothing.
std::optional<std::string> SpotFrequencyDigits(std::string_view word);

// The listed text: call padded to 15, a blank, frequency word padded to 11, a blank, time
// padded to 5, then " NEED!" or " Have!", the whole padded to 40.
std::string SpotEntryText(std::string_view call, std::string_view freq_word, std::string_view time,
                          bool needed);

}  // namespace mx
