// The spot rules over the station. Not wired yet: the band tables and the silent call
// resolution are still to come, so until then every spot is dropped.
#include "packet/packet_state.h"
#include "packet/spot_radio.h"
#include "packet/spot_rules.h"

namespace mx {
namespace {
class StationSpotWorld : public SpotWorld {
 public:
  void BandAndMode(const std::string&, int* band, std::string* mode) override {
    *band = 0;
    *mode = "???";
  }
  int ResolveSilent(const std::string&) override { return 0; }
  bool ReadTally(int, SpotTally*) override { return false; }
};
}  // namespace
std::shared_ptr<SpotWorld> MakeStationSpotWorld(Station&) {
  return std::make_shared<StationSpotWorld>();
}
}  // namespace mx

namespace mx {
namespace {
// Not wired yet either: the radio protocols are still to come, so nothing is tuned.
class StationSpotRadio : public SpotRadio {
 public:
  bool ReadRemembering() override { return false; }
  bool ReadDigits(std::string*) override { return false; }
  void Tune(const std::string&, const std::string&) override {}
  void TuneBack() override {}
};
}  // namespace
std::shared_ptr<SpotRadio> MakeStationSpotRadio(Station&) {
  return std::make_shared<StationSpotRadio>();
}
}  // namespace mx
