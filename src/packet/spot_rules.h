// Judging a DX spot: which spots are wanted (SpotAlerts by band and CW/SSB) and whether the
// spotted country is still needed, by SpotRule and SpotConfirmedRule over the country's Tally.
// The country side is behind SpotWorld, so the rules are tested over a fake and run over the
// country tables in the program.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mx {

struct ConfigRecord;
class SpotList;

// The worked/confirmed counters of one country: [band 1..16][mode 1..8][worked, confirmed].
using SpotTally = std::array<uint8_t, 256>;

class SpotWorld {
 public:
  virtual ~SpotWorld() = default;
  // Band number 0..11 and mode text ("CW ", "LSB", "USB", "???") of spot frequency digits.
  virtual void BandAndMode(const std::string& digits, int* band, std::string* mode) = 0;
  // Country number of a call, resolved silently: no window, nothing drawn; 0 for none.
  virtual int ResolveSilent(const std::string& call) = 0;
  // The Tally of country n; false when its record cannot be read.
  virtual bool ReadTally(int country, SpotTally* tally) = 0;
};

enum class SpotVerdict { kDropped, kHave, kNeed };

// Worked (confirmed when `confirmed`) counter of band b, mode m in a Tally.
uint8_t TallyCounter(const SpotTally& tally, int band, int mode, bool confirmed);

// The verdict on a spot already known to be wanted, for a country's Tally, its band number and
// spot mode (1 CW, 2 SSB).
SpotVerdict JudgeTally(const ConfigRecord& config, const SpotTally& tally, int band, int mode);

// The whole evaluation of a spot's call and frequency digits: alerts, country, rule.
SpotVerdict EvaluateSpot(const ConfigRecord& config, SpotWorld& world, const std::string& call,
                         const std::string& digits);

enum class SpotOutcome { kNotSpot, kDuplicate, kDropped, kHave, kNeed };

// ParseSpot's work on one completed line (unpadded): marker, words, frequency, duplicates,
// evaluation and listing. Returns what became of the line; the caller chimes for kNeed.
SpotOutcome ParseSpotLine(const ConfigRecord& config, SpotWorld& world, SpotList& list,
                          std::string_view line);

}  // namespace mx
