/*
 * Decides what becomes of a received line. ParseSpotLine picks out the words and refuses repeats,
 * EvaluateSpot applies the alerts and finds the country through SpotWorld, and JudgeTally looks in
 * that country's counters over the bands and modes the rule names. Only spots judged kHave or
 * kNeed reach the list.
 */
#include "packet/spot_rules.h"

#include <cctype>

#include "config/config_record.h"
#include "packet/spot_list.h"
#include "packet/spot_text.h"

namespace mx {

namespace {

constexpr int kSpotBandsCounted = 11;  // 160 m up to 144 MHz
// CW, SSB, TTY, AMT and PKT: FM and the modes after PKT do not count for "all modes".
constexpr std::array<int, 5> kCountedModes = {1, 2, 3, 4, 6};

struct Range {
  int band_lo, band_hi;
  bool all_modes;  // kCountedModes, else just `mode`
  int mode;
};

// True as soon as one counter in the range is above zero; the band limits are inclusive.
bool Any(const SpotTally& tally, const Range& r, bool confirmed) {
  for (int b = r.band_lo; b <= r.band_hi; ++b) {
    if (r.all_modes) {
      for (int m : kCountedModes) {
        if (TallyCounter(tally, b, m, confirmed) > 0) return true;
      }
    } else if (TallyCounter(tally, b, r.mode, confirmed) > 0) {
      return true;
    }
  }
  return false;
}

// Mode text must match exactly, including the blank after CW. Anything else gives 0, which
// EvaluateSpot drops.
int SpotMode(const std::string& mode) {
  if (mode == "CW ") return 1;
  if (mode == "SSB" || mode == "LSB" || mode == "USB") return 2;
  return 0;
}

std::string UpperTrimmed(std::string_view word, size_t max) {
  std::string out(word.substr(0, max));
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// Each band takes 16 bytes and each mode a worked, confirmed pair: band 3, mode 2, confirmed is 32
// + 2 + 1 = 35. Band and mode count from 1 and are not checked here.
uint8_t TallyCounter(const SpotTally& tally, int band, int mode, bool confirmed) {
  return tally[static_cast<size_t>(16 * (band - 1) + 2 * (mode - 1) + (confirmed ? 1 : 0))];
}

SpotVerdict JudgeTally(const ConfigRecord& config, const SpotTally& tally, int band, int mode) {
  Range range;
  switch (config.SpotRule) {
    case 'D':
      return SpotVerdict::kDropped;
    case 'X':
      range = {1, kSpotBandsCounted, true, 0};
      break;
    case 'B':
      range = {band, band, true, 0};
      break;
    case 'M':
      range = {1, kSpotBandsCounted, false, mode};
      break;
    case 'S':
      range = {band, band, false, mode};
      break;
    default:
      return SpotVerdict::kNeed;
  }
  // Under "N" a worked counter is enough. Under "Y" the range must also hold a confirmed one,
  // which may be on another band or mode of that range. Any other setting leaves the spot needed.
  bool had = Any(tally, range, false) &&
             (IsExactly(config.SpotConfirmedRule, "N") ||
              (IsExactly(config.SpotConfirmedRule, "Y") && Any(tally, range, true)));
  return had ? SpotVerdict::kHave : SpotVerdict::kNeed;
}

SpotVerdict EvaluateSpot(const ConfigRecord& config, SpotWorld& world, const std::string& call,
                         const std::string& digits) {
  int band = 0;
  std::string mode;
  world.BandAndMode(digits, &band, &mode);
  int m = SpotMode(mode);
  // Must come before the alert lookup and the tally: band 0 or mode 0 would give an index below
  // the start of the counters.
  if (m == 0 || band < 1 || band > kSpotBandsCounted) return SpotVerdict::kDropped;
  if (IsExactly(config.SpotAlert(band, m), "N")) return SpotVerdict::kDropped;
  // A line without the call word has no country; it would also list a blank first word.
  if (call.empty()) return SpotVerdict::kDropped;
  int country = world.ResolveSilent(call);
  if (country < 1 || country > 499) return SpotVerdict::kDropped;
  SpotTally tally{};
  if (!world.ReadTally(country, &tally)) return SpotVerdict::kDropped;
  return JudgeTally(config, tally, band, m);
}

SpotOutcome ParseSpotLine(const ConfigRecord& config, SpotWorld& world, SpotList& list,
                          std::string_view line) {
  if (line.substr(0, 5) != config.SpotMarker) return SpotOutcome::kNotSpot;
  std::string call = UpperTrimmed(SpotWord(line, config.SpotCallWord), 11);
  std::string freq_word(SpotWord(line, config.SpotFreqWord).substr(0, 11));
  // The time is taken by position, offsets 70 to 74. The length test matters because substr throws
  // when its start lies past the end.
  std::string_view time = line.size() > 70 ? line.substr(70, 5) : std::string_view();
  std::optional<std::string> digits = SpotFrequencyDigits(freq_word);
  if (!digits) return SpotOutcome::kNotSpot;
  if (list.IsDuplicate(call, freq_word)) return SpotOutcome::kDuplicate;
  // Set before the verdict, so an immediate repeat of a dropped spot, which never enters the list,
  // is still reported as a duplicate without a second evaluation.
  list.SetLastKey(call, freq_word);
  SpotVerdict verdict = EvaluateSpot(config, world, call, *digits);
  if (verdict == SpotVerdict::kDropped) return SpotOutcome::kDropped;
  bool needed = verdict == SpotVerdict::kNeed;
  list.Add(SpotEntryText(call, freq_word, time, needed));
  return needed ? SpotOutcome::kNeed : SpotOutcome::kHave;
}

}  // namespace mx
