/*
 * Binds the idle hooks to one Station: hands over the descriptors to wait on, runs the work behind
 * them and redraws the frequency, band and mode fields from the current contact. It keeps no state
 * beyond the Station reference.
 */
#include "app/station_duties.h"

#include "clock/clock_fields.h"
#include "entry/command_keys.h"
#include "entry/entry_ops.h"
#include "modules/wsjtx_listener.h"
#include "packet/packet_stream.h"
#include "platform/console.h"
#include "radio/radio_control.h"
#include "serial/serial_port.h"
#include "station/entry_layout.h"
#include "station/station.h"

namespace mx::app {

std::vector<int> StationDuties::WaitFds() {
  std::vector<int> fds;
  // A negative descriptor means there is nothing to wait on and is left out, so the list may be
  // empty. The datagram descriptor is not in it; DatagramFd gives that one.
  if (int fd = PacketFd(); fd >= 0) fds.push_back(fd);
  if (int fd = RadioWakeFd(station_); fd >= 0) fds.push_back(fd);
  return fds;
}

int StationDuties::PacketFd() {
  // The packet port wakes a wait only while PacketIdle will take its bytes.
  return station_.config.TncEnabled ? PacketWakeFd(station_) : -1;
}

void StationDuties::PacketIdle() {
  // The mx:: is needed: the bare name would find this member, which takes no argument.
  mx::PacketIdle(station_);
}

void StationDuties::RadioAutoInfo() {
  // RadioIdle is tested first, so it runs even while the display is blanked; only the drawing is
  // skipped.
  if (!RadioIdle(station_) || station_.entry.display_blanked) return;
  const ContactRecord& c = station_.contact;
  ShowField(station_, entry_layout::kFreqCol, c.Freq());
  ShowField(station_, entry_layout::kBandCol, c.Band());
  ShowField(station_, entry_layout::kModeCol, c.Mode());
}

void StationDuties::PeriodicRadioPoll() {
  if (!mx::PeriodicRadioPoll(station_)) return;
  auto& screen = station_.platform.console.Screen();
  // Saved before the fields are drawn and put back last, so the redraw leaves the cursor where it
  // was.
  platform::CursorState cursor = screen.Cursor();
  const ContactRecord& c = station_.contact;
  ShowField(station_, entry_layout::kBandCol, c.Band());
  ShowField(station_, entry_layout::kFreqCol, c.Freq());
  ShowField(station_, entry_layout::kModeCol, c.Mode());
  AdjustModeColumn(station_);
  screen.SetCursor(cursor.col, cursor.row);
}

bool StationDuties::RadioPollWanted() {
  return RadioPollActive(station_);
}

void StationDuties::UpdateClock() {
  UpdateClockFields(station_);
}

void StationDuties::Unblank() {
  UnblankDisplay(station_);
}

int StationDuties::DatagramFd() {
  return WsjtxWakeFd(station_);
}

void StationDuties::DatagramIdle() {
  WsjtxIdle(station_);
}

}  // namespace mx::app
