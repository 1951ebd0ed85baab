// Maidenhead grid squares (locators) of six characters: field (two letters A..R, 20 x 10
// degrees), square (two digits, 2 x 1 degrees), subsquare (two letters a..x, 5 x 2.5 minutes).
// GRIDSQR.WIN shows the station's locator and the current country's centre; F asks for other
// coordinates and shows theirs.
#pragma once

#include <optional>
#include <string>

namespace mx {

struct ConfigRecord;
struct Station;

// Latitude -90..90 (north positive), longitude -180..180 (east positive); the poles and the
// date line fall into the last square. Empty outside those ranges.
std::string GridSquareOf(double latitude, double longitude);

// The six-character grid square of the station's configured position.
std::string StationGridSquare(const ConfigRecord& config);

// Degrees from an operator's text: decimal degrees ("41.71") or degrees and minutes ("41 42.9").
std::optional<double> ReadDegrees(const std::string& text, double limit);

void RunGridSquare(Station& station, int country);

}  // namespace mx
