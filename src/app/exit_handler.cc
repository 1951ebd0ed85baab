#include "app/exit_handler.h"

#include "platform/clock.h"
#include "platform/tick_source.h"
#include "station/station.h"

namespace mx::app {

void Shutdown(Station& station) {
  (void)station;
}

void ExitHandler(Station& station) {
  station.platform.ticks.Stop();  // the ID timer is off from here on
  station.log.reset();
  station.totals.reset();
  station.countries.reset();
  station.radio_port.reset();
  station.packet_port.reset();
}

}  // namespace mx::app
