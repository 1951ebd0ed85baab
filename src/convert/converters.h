// F5: the operator's two small calculators, temperature (Fahrenheit and Centigrade) and length
// (feet and metres), in pop-up windows. They change nothing in the log or the entry.
#pragma once

#include <string>

namespace mx {

struct Station;

// The menu (CONVERT.WIN): T temperature, F length, Esc back to the entry screen.
void ConversionUtilities(Station& station);
void TemperatureConverter(Station& station);
void LengthConverter(Station& station);

// The results as written: "Centigrade temperature is " + rounded value right-aligned in 3,
// and "Total Meters = " + value with two decimals right-aligned in 5 (wider when needed).
std::string TemperatureResult(bool from_fahrenheit, double value);
std::string LengthResult(bool from_feet, double value);

}  // namespace mx
