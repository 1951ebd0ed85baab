// The packet stream, from the TNC or from a cluster node (packet/cluster_link.h): the bytes
// waiting are taken in each idle pass, built into lines, kept in the scroll-back, offered to the
// DX spot parser and, when the packet area is showing and nothing covers the screen, scrolled
// into the display region.
//
// Entry points for the rest of the program:
//   PacketIdle(station)      - the waiting bytes from the packet port; call from every key
//                              wait while the TNC is enabled (does nothing when none waits).
//   DrawHistory(station, bottom, top) - the scroll-back into rows bottom..top (newest at the
//                              bottom), for the packet data display and the packet window.
//   PacketHistory(station)   - the scroll-back itself, read-only.
#pragma once

#include <cstdint>
#include <string_view>

namespace mx {

struct Station;
class ScrollBack;

// Takes every byte waiting in the packet port (at most one ring's worth, 1024) with ReadByte
// and handles each; nothing when the port is missing or no byte is waiting.
void PacketIdle(Station& station);
// True when the packet port (or the cluster node's ring) holds a received byte.
bool PacketByteWaiting(Station& station);
// The descriptor readable while PacketIdle has work (a byte, or the node's connection changed
// state); -1 when the packet source is not open.
int PacketWakeFd(Station& station);
// The line building for one received byte (PacketIdle's work after the read).
void PacketReceiveByte(Station& station, uint8_t byte);

// Stores, parses and (when displayed) draws one completed line.
void CompletePacketLine(Station& station, std::string_view line);
// Whether a completed line is drawn now: the packet area or window is showing, no pop-up
// window or full-screen function covers the screen, and the screen is not blanked.
bool PacketLineDisplayed(Station& station);
// Moves the characters of rows top+1..output up by one row (columns 2..79, colours kept) and
// blanks the output row.
void ScrollPacketRegion(Station& station);

void DrawHistory(Station& station, int bottom_row, int top_row);
const ScrollBack& PacketHistory(Station& station);

// The spot parser for a completed line: lists a wanted spot and chimes for a needed one.
void ParseSpot(Station& station, std::string_view line);

}  // namespace mx
