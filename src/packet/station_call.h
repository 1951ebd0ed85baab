// The station's own call sign, sent to the TNC with MYCALL and to a cluster node at its login.
// It is the "call" of MARANTIX.INI (config/station_settings.h); a station set up before that
// file existed keeps it in MYCALL.TXT in the program directory, which is read when MARANTIX.INI
// has no "call" line.
#pragma once

#include <string>

namespace mx {

struct Station;

// The call of the station's settings, else of its MYCALL.TXT; empty when neither holds one.
std::string ReadStationCall(Station& station);

}  // namespace mx
