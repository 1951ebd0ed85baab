// The idle duties of the running program: each calls the subsystem that owns the work.
#pragma once

#include "app/idle.h"

namespace mx::app {

class StationDuties : public IdleDuties {
 public:
  explicit StationDuties(Station& station) : station_(station) {}
  std::vector<int> WaitFds() override;
  int PacketFd() override;
  void PacketIdle() override;
  void RadioAutoInfo() override;
  void PeriodicRadioPoll() override;
  bool RadioPollWanted() override;
  void UpdateClock() override;
  void Unblank() override;
  int DatagramFd() override;
  void DatagramIdle() override;

 private:
  Station& station_;
};

}  // namespace mx::app
