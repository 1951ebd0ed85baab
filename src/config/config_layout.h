// Offsets and widths of CONFIG.REC. Text n occupies n + 1 bytes (length byte first).
#pragma once

#include <cstddef>

namespace mx::config_layout {

constexpr size_t kStationLatitude = 0;       // 48-bit real
constexpr size_t kStationLongitude = 6;      // 48-bit real
constexpr size_t kStationLongitudeDir = 12;  // text 1
constexpr size_t kStationLatitudeDir = 14;   // text 1
constexpr size_t kDigitalModePref = 16;      // text 1
constexpr size_t kUtcOffset = 18;            // int16
constexpr size_t kDefaultBand = 20;          // text 3
constexpr size_t kDefaultMode = 24;          // text 3
constexpr size_t kSecondMode = 28;           // text 3
constexpr size_t kDefaultPower = 32;         // text 4
constexpr size_t kEditForeground = 37;       // uint16
constexpr size_t kEditBackground = 39;       // uint16
constexpr size_t kStartInUtc = 41;           // text 3
constexpr size_t kAmModeColumn = 45;         // text 1
constexpr size_t kOfferQslLabel = 47;        // text 1
// 49..58 not read
constexpr size_t kForceMonochrome = 59;
constexpr size_t kAskAmbiguousCountry = 60;
constexpr size_t kAutopilotOffAtStart = 61;
constexpr size_t kVisitAddressFields = 62;
constexpr size_t kRadioEnabled = 63;
constexpr size_t kReportSetting1 = 64;
constexpr size_t kReportSetting2 = 66;
constexpr size_t kRadioPort = 68;
constexpr size_t kRadioDelay = 70;
// 72..75 not read
constexpr size_t kPrinterCodes = 76;  // length byte + characters up to offset 107
constexpr size_t kPrinterCodesMax = 31;
constexpr size_t kPrinterPort = 108;  // one character
constexpr size_t kDateOrder = 109;    // text 1
constexpr size_t kRadioFamily = 111;
constexpr size_t kErrorBeep = 113;
constexpr size_t kExplodingWindows = 115;
constexpr size_t kCountryPromptAtCall = 117;
constexpr size_t kRadioBaud = 119;
constexpr size_t kRadioStopBits = 121;
constexpr size_t kRadioParity = 123;  // int8
constexpr size_t kRadioVariant = 124;
constexpr size_t kExternalProgram = 125;  // text 30
constexpr size_t kRadioPortAddress = 156;
constexpr size_t kRadioIrq = 158;
constexpr size_t kTncPortAddress = 159;
constexpr size_t kTncIrq = 161;
constexpr size_t kTncParity = 162;  // int8
constexpr size_t kTncStopBits = 163;
constexpr size_t kTncEnabled = 164;
constexpr size_t kTncBaud = 165;
constexpr size_t kTncPort = 167;
constexpr size_t kSpotAlerts = 169;  // 22 x text 1
// 213 not read
constexpr size_t kSpotRule = 214;  // one character
constexpr size_t kSpotConfirmedRule = 215;
constexpr size_t kSpotMarker = 217;  // text 5
constexpr size_t kSpotCallWord = 223;
constexpr size_t kSpotFreqWord = 224;
// 225..226 not read
constexpr size_t kRadioTerminator = 227;
constexpr size_t kRadioAutoInfo = 228;
constexpr size_t kSatelliteFreqs = 229;  // 5 x text 6
constexpr size_t kBandFreqs = 264;       // 15 x text 6
constexpr size_t kDataDirectory = 369;   // text 65
constexpr size_t kEnd = 435;

}  // namespace mx::config_layout
