// Band and mode tables: what a transceiver or a DX spot says, turned into the log's texts.
// Frequency digits are 11 decimal digits in hertz ("00014025000" is 14.025 MHz); a frequency
// text is megahertz with a point, at most 6 characters ("14.025", "7.0255", "144.20");
// band and mode texts are 3 characters, blank-padded ("20 ", "CW ").
// Radio families are the configuration's letters: A, B, C, D..S, T, U, V, W, X.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mx {

// The nine mode texts a reading may yield, in the order of the statistics' mode index.
extern const std::array<const char*, 9> kModeList;

constexpr int kBandCount = 16;  // 160 m ... 23 cm, then satellite
constexpr int kModeCount = 8;   // CW SSB TTY AMT FM PKT SST FST (AM shares FST's slot)

// From the Band text with every blank removed: "160" 1 ... "23G" 15, "OS..." 16, else 0.
int BandNumber(std::string_view band);
// From the whole three-character Mode text: "CW " 1 ... "FST" 8, "AM " also 8, else 0.
int ModeNumber(std::string_view mode);

// The mode the program last sent to the radio and the mode kept for putting the radio back
// after a spot was tuned. Lives in the radio state.
struct ModeMemory {
  std::string last_mode_set = "SSB";
  std::string remembered_mode;
};

// The 6 characters from the first non-zero digit of the digits with a point after the fifth
// ("00000500000" gives ".50000"). Below 100 kHz and for all zeros the text starts at the
// point too (".00050", ".00000"), so it never loses its point; input that is not 11
// characters gives the empty text.
std::string FrequencyTextOf(std::string_view digits);
// The band of the whole megahertz before the point; "???" for no band or no number.
std::string BandOfFrequencyText(std::string_view text);
// The frequency digits of a frequency text as typed: megahertz right-aligned in five digits,
// then the decimals padded with zeros to 11 digits in all, trailing blanks counting as zeros
// ("7.0400" gives "00007040000"). Empty when the text has no point, more than five digits
// before it or anything but digits.
std::string FrequencyDigitsOfText(std::string_view text);

// The digital mode chosen by the preference letter "T", "A" or "P"; empty otherwise.
std::string DigitalModeOf(std::string_view preference);
// Mode code of a radio reply → mode text. A code without a row gives the empty text. With
// remember set the table's text (before the folding below) becomes the remembered mode.
// When the last mode set is "PKT" or "AMT" and the table gives "TTY" or "LSB", the last mode
// set is the result; otherwise "LSB" and "USB" become "SSB".
std::string DecodeRadioMode(char family, uint8_t code, bool remember,
                            std::string_view digital_preference, ModeMemory& memory);
// The code a family takes for a mode text ("LSB", "USB", "CW ", "AM ", "FM ", "TTY", "PKT",
// "AMT"); none for other texts and for families without mode control (B, unknown letters).
std::optional<uint8_t> EncodeRadioMode(char family, std::string_view mode);
bool InModeList(std::string_view text);

// The side band the radio is sent for "SSB": "LSB" when the frequency text has its point in
// position 2 (below 10 MHz), else "USB". Other modes are returned as they are.
std::string ModeToSend(std::string_view mode, std::string_view frequency_text);

struct SpotBand {
  int band = 0;  // 1 (160 m) .. 11 (144 MHz); 0 for none
  std::string mode = "???";
  bool operator==(const SpotBand&) const = default;
};
// Band number and CW or phone mode of a spot's frequency digits, by the sub-band rule.
SpotBand SpotBandAndMode(std::string_view digits);

}  // namespace mx
