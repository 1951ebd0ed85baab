#include "packet/packet_stream.h"

#include "config/config_record.h"
#include "packet/chime.h"
#include "packet/cluster_link.h"
#include "packet/packet_state.h"
#include "packet/spot_rules.h"
#include "packet/spot_world.h"
#include "platform/console.h"
#include "serial/serial_port.h"
#include "station/entry_layout.h"
#include "station/station.h"
#include "windows/window_stack.h"

namespace mx {

bool PacketByteWaiting(Station& station) {
  if (ClusterLink* link = PacketOf(station).cluster.get()) return link->ByteWaiting();
  return station.packet_port && !station.packet_port->ReceiveEmpty();
}

int PacketWakeFd(Station& station) {
  if (ClusterLink* link = PacketOf(station).cluster.get()) return link->WakeFd();
  return station.packet_port && station.packet_port->IsOpen() ? station.packet_port->WakeFd() : -1;
}

// The packet mark of the status line follows the node's connection: the note while it is up,
// a "?" while it is being made again.
void ShowClusterState(Station& station, ClusterLink& link) {
  bool up = link.state() == ClusterLink::State::kUp;
  station.platform.console.Screen().PutChar(entry_layout::kPacketMarkCol, entry_layout::kStatusRow,
                                            up ? 14 : '?');
}

void PacketIdle(Station& station) {
  if (ClusterLink* link = PacketOf(station).cluster.get()) {
    if (link->TakeStateChange()) ShowClusterState(station, *link);
    for (int n = 0; n < drivers::kPacketReceiveSize && link->ByteWaiting(); ++n)
      PacketReceiveByte(station, link->ReadByte());
    return;
  }
  // Every byte waiting, but at most one ring's worth: the receiver refills the ring as it is
  // read, and a TNC that never pauses must not keep the wait from the operator's keys.
  for (int n = 0; n < drivers::kPacketReceiveSize && PacketByteWaiting(station); ++n)
    PacketReceiveByte(station, station.packet_port->ReadByte());
}

void PacketReceiveByte(Station& station, uint8_t byte) {
  PacketState& p = PacketOf(station);
  if (std::optional<std::string> line = p.line.Feed(byte)) CompletePacketLine(station, *line);
}

void CompletePacketLine(Station& station, std::string_view line) {
  PacketState& p = PacketOf(station);
  p.history.Add(line);
  ParseSpot(station, line);
  if (!PacketLineDisplayed(station)) return;
  ScrollPacketRegion(station);
  // Characters only: the area keeps the colours it was drawn with.
  platform::ScreenBuffer& screen = station.platform.console.Screen();
  for (size_t i = 0; i < line.size() && i < static_cast<size_t>(kPacketLineWidth); ++i) {
    screen.PutChar(2 + static_cast<int>(i), p.region.output, static_cast<uint8_t>(line[i]));
  }
}

bool PacketLineDisplayed(Station& station) {
  PacketState& p = PacketOf(station);
  if (!station.entry.packet_display_on && !p.window_open) return false;
  if (p.covers > 0 || station.entry.display_blanked) return false;
  // The packet window is drawn by us, not by the window stack; a fixed window over the entry
  // screen covers the packet area.
  if (!p.window_open && station.windows && station.windows->Depth() > 0) return false;
  return true;
}

void ScrollPacketRegion(Station& station) {
  PacketState& p = PacketOf(station);
  platform::ScreenBuffer& screen = station.platform.console.Screen();
  for (int row = p.region.top; row <= p.region.bottom; ++row) {
    for (int col = 2; col <= 1 + kPacketLineWidth; ++col) {
      screen.PutChar(col, row, screen.Get(col, row + 1).ch);
    }
  }
  for (int col = 2; col <= 1 + kPacketLineWidth; ++col) screen.PutChar(col, p.region.output, ' ');
}

void DrawHistory(Station& station, int bottom_row, int top_row) {
  PacketOf(station).history.Draw(station.platform.console.Screen(), bottom_row, top_row);
}

const ScrollBack& PacketHistory(Station& station) {
  return PacketOf(station).history;
}

void ParseSpot(Station& station, std::string_view line) {
  PacketState& p = PacketOf(station);
  SpotOutcome outcome = ParseSpotLine(station.config, SpotWorldOf(station), p.spots, line);
  if (outcome == SpotOutcome::kNeed) Chime(station);
}

}  // namespace mx
