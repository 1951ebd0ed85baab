// The channel to the TNC: opening the packet port with the configured settings, the one-time
// set-up sequence (fixed commands around the operator's TNCSETUP.INI), closing, and pausing
// the TNC around the DOS shell. The sequence runs on timing alone and reads no answer.
//
// Entry points:
//   StartPacket(station, initialise) - program start (true: also resets the packet state) and
//       after the shell (false). False when the TNC is disabled or the port does not open;
//       in the latter case the two failure lines are written on the screen. With a cluster
//       node in the settings it starts the node's connection instead (never waiting for it).
//   ClosePacket(station)             - before the shell and at program end.
//   PacketBeforeShell / PacketAfterShell - DTR, XOFF/XON and the pauses around the shell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mx {

struct Station;

constexpr uint8_t kXon = 0x11, kXoff = 0x13, kCr = 0x0D, kEtx = 0x03;
constexpr const char* kTncSetupFile = "TNCSETUP.INI";
constexpr size_t kTncSetupLineMax = 255;

bool StartPacket(Station& station, bool initialise);
void ClosePacket(Station& station);

// The set-up sequence itself; does nothing once it has been sent this run.
void SendTncSetup(Station& station);

// The commands of TNCSETUP.INI: one per line (CR LF, CR or LF ends a line, Ctrl-Z ends the
// file), each cut to 255 characters. The file is read line by line to its end, so an empty
// file gives one empty command and a final line end adds none.
std::vector<std::string> TncSetupLines(std::string_view file_text);

// Before the shell: DropDtr, XOFF, 100 ms, ClosePacket.
void PacketBeforeShell(Station& station);
// After the shell: StartPacket(false); on success RaiseDtr, XON, wait until sent and, when
// final_pause, 100 ms; on failure TncEnabled is cleared. Returns StartPacket's result.
bool PacketAfterShell(Station& station, bool final_pause = true);

// Sends one byte to the TNC (nothing when the port is missing or closed). With a cluster node
// as the packet source the byte goes to the node, except XON and XOFF, and a CR is sent as
// telnet's CR LF.
void SendToTnc(Station& station, uint8_t byte);
// Sends text to the packet source (the DX SPOT line).
void SendToPacketSource(Station& station, std::string_view text);
// Whether the settings name a cluster node: the packet stream then comes from it over telnet
// (packet/cluster_link.h) and the TNC is neither opened nor set up.
bool UsesClusterNode(const Station& station);
// Waits until the transmit queue has drained into the device (bounded, so a stuck device
// cannot hang the program).
void WaitTncDrained(Station& station);

}  // namespace mx
