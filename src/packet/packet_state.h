// Everything the packet interface keeps for a run: the line being built, the scroll-back, the
// DX spot list, the display region, the window and chime flags, the set-up-sent flag and the
// radio-moved flag. One instance, held by the station (Station::packet) and reset by
// StartPacket(true); PacketOf() makes it on first use.
#pragma once

#include <memory>
#include <string>

#include "packet/packet_line.h"
#include "packet/scroll_back.h"
#include "packet/spot_list.h"

namespace mx {

struct Station;
class SpotWorld;
class SpotRadio;
class ClusterLink;

// Rows of the area that received lines scroll through: rows top..bottom move up by one and
// the new line is written on the output row (bottom + 1), from column 2.
struct PacketRegion {
  int top = 8, bottom = 14, output = 15;
};

struct PacketState {
  PacketLine line;
  ScrollBack history;
  SpotList spots;
  PacketRegion region;
  bool window_open = false;  // the full-screen packet window
  bool chime_on = true;
  bool set_up_sent = false;  // the TNC is configured once per run
  bool radio_moved = false;  // a spot was tuned, RadioBack has something to return to
  // Our own windows (spot list, DX SPOT form) and full-screen functions (browser, rebuild)
  // that cover the screen; received lines are not drawn while any is up.
  int covers = 0;
  // Where TNCSETUP.INI is read from: empty means the current directory.
  std::string setup_dir;
  // The spotted calls' countries and tallies; null means the station's country tables.
  SpotWorld* world = nullptr;
  std::shared_ptr<SpotWorld> station_world;  // made on first use over the country tables
  // The transceiver for tuning to spots; null means the station's radio.
  SpotRadio* radio = nullptr;
  std::shared_ptr<SpotRadio> station_radio;  // made on first use over the radio protocols
  // The cluster node's connection when the settings name one (instead of the TNC); made by
  // StartPacket, ended by ClosePacket.
  std::shared_ptr<ClusterLink> cluster;

  // Scroll-back, spot list, line, region, window closed, chime on.
  void Reset();
};

// The station's packet state, made (in its reset form) when there is none yet.
PacketState& PacketOf(Station& station);

// Suspending and resuming the packet display around a full-screen function (the browser, a
// rebuild): lines keep arriving into the scroll-back but are not drawn. Calls nest.
void SuspendPacketDisplay(Station& station);
void ResumePacketDisplay(Station& station);

// Keeps received lines from being drawn while the screen is covered by something the window
// stack does not know of: the browser, a rebuild, the spot list or the DX SPOT form.
class PacketDisplayCover {
 public:
  explicit PacketDisplayCover(Station& station);
  ~PacketDisplayCover();
  PacketDisplayCover(const PacketDisplayCover&) = delete;
  PacketDisplayCover& operator=(const PacketDisplayCover&) = delete;

 private:
  PacketState& state_;
};

}  // namespace mx
