// The DX SPOT form (Alt-F1): the operator's own spot, sent to the cluster through the TNC as
// "DX " + frequency + " " + call + " " + comments + CR. The line is held to 40 characters with
// its CR kept: the text is cut to 39 characters before the CR is added, so the TNC always
// gets a complete command.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mx {

struct Station;

// Does nothing when the TNC is disabled.
void DxSpotEntry(Station& station);

// The frequency prefilled from the contact's Freq text (megahertz) in kilohertz: "7.0255" gives
// "7025.5", "14.025" gives "14025.0"; missing positions and blanks become "0".
std::string FreqFieldKhz(std::string_view freq);
// The frequency from a reading's 11 frequency digits: "00007025500" gives "7025.5",
// "00014025000" gives "14025.0".
std::string DigitsKhz(std::string_view digits);
// A frequency the form accepts: a number with one point and one or two decimals.
bool ValidSpotFrequency(std::string_view text);
// The line sent (trimmed fields), cut to 39 characters, then CR.
std::string DxSpotLine(std::string_view freq, std::string_view call, std::string_view comments);

}  // namespace mx
