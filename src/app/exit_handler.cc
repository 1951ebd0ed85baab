#include "app/exit_handler.h"

#include "clock/id_timer.h"
#include "logdb/log_store.h"
#include "packet/tnc_setup.h"
#include "platform/clock.h"
#include "platform/tick_source.h"
#include "platform/tone_schedule.h"
#include "radio/radio_control.h"
#include "serial/serial_port.h"
#include "station/station.h"

namespace mx::app {

void Shutdown(Station& station) {
  if (station.config.TncEnabled && station.packet_port && station.packet_port->IsOpen()) {
    SendToTnc(station, kXoff);
    station.platform.clock.SleepMs(100);
  }
}

void ExitHandler(Station& station) {
  // Nothing here may stop the rest: every step runs, whatever the one before did.
  try {
    station.platform.ticks.Stop();  // the ID timer is off from here on
  } catch (...) {
  }
  if (station.tones) station.tones->Silence();
  try {
    station.log.reset();  // closes and flushes the file pair
  } catch (...) {
  }
  station.totals.reset();
  station.countries.reset();
  try {
    if (station.radio_port && station.radio_port->IsOpen()) CloseRadio(station);
  } catch (...) {
  }
  try {
    if (station.packet_port && station.packet_port->IsOpen()) ClosePacket(station);
  } catch (...) {
  }
  station.radio_port.reset();
  station.packet_port.reset();
}

}  // namespace mx::app
