// The operator's settings: the 435-byte record of CONFIG.REC, written by marantix-setup and
// read once at start. The layout is a file format (offsets, widths and the unread gaps are
// binding); config_layout.h names every offset. The record keeps the bytes it was read from,
// so writing it back preserves the gaps exactly.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "base/status.h"

namespace mx {

constexpr size_t kConfigRecordSize = 435;
constexpr int kSpotBands = 11;

struct ConfigRecord {
  double StationLatitude = 0;       // magnitude, degrees
  double StationLongitude = 0;      // magnitude, degrees
  std::string StationLongitudeDir;  // "W" or "E"
  std::string StationLatitudeDir;   // "S" or other
  std::string DigitalModePref;      // "T", "A" or "P"
  int16_t UtcOffset = 0;
  std::string DefaultBand;   // text 3
  std::string DefaultMode;   // text 3
  std::string SecondMode;    // text 3
  std::string DefaultPower;  // text 4
  uint16_t EditForeground = 0;
  uint16_t EditBackground = 0;
  std::string StartInUtc;  // up to 3 characters; only exactly "Y" means UTC
  std::string AmModeColumn;
  std::string OfferQslLabel;
  uint8_t ForceMonochrome = 0;
  uint8_t AskAmbiguousCountry = 0;
  uint8_t AutopilotOffAtStart = 0;
  uint8_t VisitAddressFields = 0;
  uint8_t RadioEnabled = 0;
  uint16_t ReportSetting1 = 0;
  uint16_t ReportSetting2 = 0;
  uint16_t RadioPort = 0;
  uint16_t RadioDelay = 0;
  std::string PrinterCodes;  // digits; no character beyond offset 107 is read
  uint8_t PrinterPort = 0;   // the character '1', '2' or '3' (anything else: LPT1)
  std::string DateOrder;     // "M", "D" or "Y"
  std::string RadioFamily;
  std::string ErrorBeep;
  std::string ExplodingWindows;
  std::string CountryPromptAtCall;
  uint16_t RadioBaud = 0;
  uint16_t RadioStopBits = 0;
  int8_t RadioParity = 0;
  uint8_t RadioVariant = 0;
  std::string ExternalProgram;  // text 30
  uint16_t RadioPortAddress = 0;
  uint8_t RadioIrq = 0;
  uint16_t TncPortAddress = 0;
  uint8_t TncIrq = 0;
  int8_t TncParity = 0;
  uint8_t TncStopBits = 0;
  uint8_t TncEnabled = 0;
  uint16_t TncBaud = 0;
  uint16_t TncPort = 0;
  // Flag of spot band b (1..11) and mode m (1 CW, 2 SSB) at index 2*(b-1)+(m-1).
  std::array<std::string, 2 * kSpotBands> SpotAlerts;
  uint8_t SpotRule = 0;  // the character 'B', 'D', 'M', 'S' or 'X'
  std::string SpotConfirmedRule;
  std::string SpotMarker;  // text 5
  uint8_t SpotCallWord = 0;
  uint8_t SpotFreqWord = 0;
  uint8_t RadioTerminator = 0;
  uint8_t RadioAutoInfo = 0;
  std::array<std::string, 5> SatelliteFreqs;  // modes A, B, J, L, S
  std::array<std::string, 15> BandFreqs;      // band numbers 1..15
  std::string DataDirectory;                  // text 65

  // The bytes the record was decoded from (zeros for a new record): the unread gaps and any
  // bytes past a text's length survive a rewrite.
  std::array<uint8_t, kConfigRecordSize> raw{};

  const std::string& SpotAlert(int band, int mode) const {
    return SpotAlerts[static_cast<size_t>(2 * (band - 1) + (mode - 1))];
  }
};

// A switch is on only when its text is exactly the one character given ("Y" is not "Y ").
inline bool IsExactly(const std::string& text, const char* value) {
  return text == value;
}

// Decodes a record; refuses input that is not exactly 435 bytes.
Status DecodeConfig(std::span<const uint8_t> bytes, ConfigRecord* out);
// Encodes over the record's raw bytes, so the gaps keep what was read.
std::array<uint8_t, kConfigRecordSize> EncodeConfig(const ConfigRecord& config);

// LoadConfiguration: CONFIG.REC of the program directory. Before the read the record is all
// zero bytes; record 0 is read. Returns kNotFound when the file is missing and kCorrupt when
// it is shorter than one record (the record is left as it was).
}  // namespace mx

namespace mx::platform {
class FileSystem;
}

namespace mx {
Status LoadConfiguration(platform::FileSystem& fs, const std::string& path, ConfigRecord* out);

// The log store's file-block name: DataDirectory ('\' read as '/') followed directly by
// "MARANTIX"; a relative DataDirectory is taken from dir (empty or ending in '/'; empty: the
// current directory). The logger and the tools both find the log through this.
std::string LogFileBase(const ConfigRecord& config, const std::string& dir = {});
}  // namespace mx
