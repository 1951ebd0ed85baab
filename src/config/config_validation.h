// Checks of single CONFIG.REC values as the logger reads them, for the set-up program: band,
// mode and frequency texts by the logger's own tables, the printer's digit pairs, the data
// directory's trailing separator. Each check returns an empty text when the value is usable,
// else a short message for the operator ("a band: 160, 80, ... or OSC").
#pragma once

#include <string>
#include <string_view>

namespace mx {

// A band text (blanks ignored): 160 80 40 30 20 17 15 12 10 6 144 220 432 12G 23G, or one
// beginning "OS" (satellite). 1..16 as the counters number them, 0 when not a band.
int ConfigBandNumber(std::string_view band);
// The band text of a frequency text in megahertz ("14.025" gives "20 "), "???" when none.
std::string ConfigBandOfFrequency(std::string_view freq);

std::string CheckBandText(std::string_view band);
// A mode text, padded to three characters; "AM " only when the AM column is on.
std::string CheckModeText(std::string_view mode, bool am_allowed);
// A power text: with every blank removed it reads as a real number.
std::string CheckPowerText(std::string_view power);
// A default frequency: digits with one point, at most 6 characters, inside band_number
// (1..15), or inside any band when band_number is 0.
std::string CheckFrequencyText(std::string_view freq, int band_number);
// Printer set-up codes: pairs of decimal digits, at most 31 characters.
std::string CheckPrinterCodes(std::string_view codes);
// A data directory: empty, or at most 65 characters ending in "\" or "/".
std::string CheckDataDirectory(std::string_view dir);
// A whole number from lo to hi; *out gets it.
std::string CheckWholeNumber(std::string_view text, long lo, long hi, long* out);

}  // namespace mx
