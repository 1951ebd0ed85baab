// The spot rules and spot commands over the station: the band tables' sub-band rule, the
// silent walk of the prefix table (a choice of one country's states is that country), the
// country file's tallies, and the radio control. None of these touch the country buffer or
// draw anything, so a spot arriving while the operator types changes nothing on the entry
// screen.
#include <algorithm>

#include "countries/call_walk.h"
#include "countries/country_tables.h"
#include "countries/exact_calls.h"
#include "countries/unasked_country.h"
#include "logdb/contact_record.h"
#include "packet/packet_state.h"
#include "packet/spot_radio.h"
#include "packet/spot_rules.h"
#include "radio/band_mode.h"
#include "radio/radio_control.h"
#include "radio/radio_state.h"
#include "station/station.h"

namespace mx {

namespace {

class StationSpotWorld : public SpotWorld {
 public:
  explicit StationSpotWorld(Station& station) : station_(station) {}

  void BandAndMode(const std::string& digits, int* band, std::string* mode) override {
    SpotBand b = SpotBandAndMode(digits);
    *band = b.band;
    *mode = b.mode;
  }
  int ResolveSilent(const std::string& call) override {
    if (!station_.countries) return 0;
    const AssignTable& table = station_.countries->assign();
    const ExactCalls& exact = station_.countries->exact_calls();
    // A US or Canadian call area is a choice of its states: the spot counts for the country.
    if (int country = UnaskedCountry(table, exact, call); country != 0) return country;
    return mx::ResolveSilent(table, exact, call);
  }
  bool ReadTally(int country, SpotTally* tally) override {
    if (!station_.countries) return false;
    CountryRecord rec;  // our own copy: the country buffer belongs to the entry screen
    bool found = false;
    if (!station_.countries->ReadCountry(country, rec, &found).ok() || !found) return false;
    std::copy_n(rec.bytes.begin() + country_record_layout::kTally, tally->size(), tally->begin());
    return true;
  }

 private:
  Station& station_;
};

class StationSpotRadio : public SpotRadio {
 public:
  explicit StationSpotRadio(Station& station) : station_(station) {}

  bool ReadRemembering() override {
    return ReadRadio(station_, station_.contact, &RadioStateOf(station_).remembered_frequency,
                     true);
  }
  bool ReadDigits(std::string* digits) override {
    ContactRecord apart;  // the entry's fields stay as they are
    RadioState& radio = RadioStateOf(station_);
    if (!ReadRadio(station_, apart, &radio.remembered_frequency, false)) return false;
    *digits = radio.remembered_frequency;
    return true;
  }
  void Tune(const std::string& digits, const std::string& mode) override {
    TuneRadio(station_, digits, mode);
  }
  void TuneBack() override {
    RadioState& radio = RadioStateOf(station_);
    TuneRadio(station_, radio.remembered_frequency, radio.modes.remembered_mode);
  }

 private:
  Station& station_;
};

}  // namespace

std::shared_ptr<SpotWorld> MakeStationSpotWorld(Station& station) {
  return std::make_shared<StationSpotWorld>(station);
}

std::shared_ptr<SpotRadio> MakeStationSpotRadio(Station& station) {
  return std::make_shared<StationSpotRadio>(station);
}

}  // namespace mx
