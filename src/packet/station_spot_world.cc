// The spot rules over the station. Not wired yet: the band tables and the silent call
// resolution are still to come, so until then every spot is dropped.
#include "packet/packet_state.h"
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
