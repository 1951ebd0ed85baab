/*
 * Opens the packet port with the configured settings, sends the TNC its set-up commands in a fixed
 * order, and closes and reopens the port around the shell. StartPacket creates the port object on
 * first use and keeps it; the sending and waiting helpers reach it through Port and do nothing
 * while it is null. Commands are paced by room checks, drain waits and pauses, since no answer is
 * read. The set_up_sent flag in PacketState lets a reopened port skip a sequence that has already
 * gone out.
 */
#include "packet/tnc_setup.h"

#include <cstdio>

#include "packet/packet_state.h"
#include "packet/station_call.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "serial/serial_port.h"
#include "station/station.h"

namespace mx {

namespace {

// Long enough for a full transmit ring at 300 bit/s; the sequence goes on after it either way.
constexpr int kDrainLimitMs = 6000;

// Null until StartPacket has made the port; ClosePacket closes the port but keeps the object.
drivers::SerialPort* Port(Station& station) {
  return station.packet_port.get();
}

// The set-up and shell sequences run on timing alone and read nothing from the TNC (they come
// before the loop reads the port again); the receive ring keeps what arrives meanwhile.
void SetUpPause(Station& station, int ms) {
  station.platform.clock.SleepMs(ms);
}

void Send(Station& station, std::string_view text) {
  if (drivers::SerialPort* port = Port(station)) port->SendString(text);
}

// A lone CR ends the command; no LF follows it.
void SendLine(Station& station, std::string_view text) {
  Send(station, text);
  SendToTnc(station, kCr);
}

void WaitRoom(Station& station) {
  // SendByte itself waits for room; waiting here first keeps each command whole in the ring.
  drivers::SerialPort* port = Port(station);
  while (port && !port->TransmitHasRoom()) port->WaitTransmitEmpty(10);
}

// A line written as the console would write it: at the cursor, then on to the next row's
// start, the screen moving up when the cursor is on the last row.
void WritePlainLine(Station& station, std::string_view text) {
  platform::ScreenBuffer& screen = station.platform.console.Screen();
  platform::CursorState cur = screen.Cursor();
  screen.WriteText(cur.col, cur.row, text, 0x07);
  int row = cur.row + 1;
  // Rows count from 1. Below the last row, rows 2 to the end are saved and put back one row
  // higher, then the last row is blanked for the next line.
  if (row > platform::kScreenRows) {
    platform::CellRect rest = screen.Save(1, 2, platform::kScreenCols, platform::kScreenRows - 1);
    rest.row = 1;
    screen.Restore(rest);
    screen.Fill(1, platform::kScreenRows, platform::kScreenCols, 1, {' ', 0x07});
    row = platform::kScreenRows;
  }
  screen.SetCursor(1, row);
}

// The last two digits, zero padded: 1992 gives "92" and 7 gives "07".
std::string TwoDigits(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", v % 100);
  return buf;
}

// Sends the operator's commands one at a time, with 100 ms after each for the TNC to act on it. An
// empty line still goes out as a bare CR. Without a readable file the closing 200 ms pause is
// skipped too.
void SendSetupFile(Station& station) {
  PacketState& p = PacketOf(station);
  std::string path = platform::ResolveFileName(p.setup_dir, kTncSetupFile);
  std::vector<uint8_t> bytes;
  if (!station.platform.fs.Exists(path) || !station.platform.fs.ReadAll(path, &bytes).ok()) {
    return;  // no command file: nothing to send
  }
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  for (const std::string& line : TncSetupLines(text)) {
    WaitRoom(station);
    SendLine(station, line);
    SetUpPause(station, 100);
  }
  SetUpPause(station, 200);
}

}  // namespace

void SendToTnc(Station& station, uint8_t byte) {
  if (drivers::SerialPort* port = Port(station)) port->SendByte(byte);
}

void WaitTncDrained(Station& station) {
  if (drivers::SerialPort* port = Port(station)) port->WaitTransmitEmpty(kDrainLimitMs);
}

// The do loop runs once even on empty text, which gives the one empty command. "A\r\n\r\nB" gives
// "A", "" and "B", because a CR and the LF right after it are skipped together; an LF followed by
// a CR counts as two line ends.
std::vector<std::string> TncSetupLines(std::string_view text) {
  text = text.substr(0, text.find('\x1a'));
  std::vector<std::string> lines;
  size_t pos = 0;
  do {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    // Only the copy is cut: pos moves on to the real line end, so the excess is dropped and does
    // not become another command.
    lines.emplace_back(text.substr(pos, std::min(end - pos, kTncSetupLineMax)));
    pos = end;
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
  } while (pos < text.size());
  return lines;
}

void SendTncSetup(Station& station) {
  PacketState& p = PacketOf(station);
  drivers::SerialPort* port = Port(station);
  // Without a port the flag stays clear, so a later start can still send the sequence.
  if (p.set_up_sent || !port) return;
  port->FlushTransmit();
  port->FlushReceive();
  Send(station, "\x03***");
  WaitTncDrained(station);
  SetUpPause(station, 50);
  SendToTnc(station, kXon);
  WaitTncDrained(station);
  SetUpPause(station, 50);
  SendLine(station, "TC");
  WaitTncDrained(station);
  SetUpPause(station, 50);
  platform::DateTime now = station.platform.clock.Now();
  // Ten digits without separators, year first: 1 January 1992 at 00:00 gives "DA 9201010000".
  SendLine(station, "DA " + TwoDigits(now.year) + TwoDigits(now.month) + TwoDigits(now.day) +
                        TwoDigits(now.hour) + TwoDigits(now.minute));
  WaitTncDrained(station);
  SetUpPause(station, 50);
  SendSetupFile(station);
  // Sent after the operator's file, so the station's call and the flow control commands below come
  // later than anything that file set.
  SendLine(station, "MYCALL " + ReadStationCall(station));
  SetUpPause(station, 200);
  for (const char* cmd : {"FlOW OFF", "XFLOW ON", "XON $11", "XOFF $13"}) {
    WaitRoom(station);
    SendLine(station, cmd);
  }
  // These two wait for the queue to drain first, not just for room, so all earlier commands have
  // left before the start and stop characters are named.
  for (const char* cmd : {"START $11", "STOP $13"}) {
    WaitTncDrained(station);
    SendLine(station, cmd);
  }
  WaitTncDrained(station);
  SetUpPause(station, 500);
  SendLine(station, "TC");
  WaitTncDrained(station);
  SetUpPause(station, 500);
  // Drops what the TNC answered during the sequence, so the next read of the port does not find
  // it. The XON follows the flushes, which could otherwise discard it.
  port->FlushReceive();
  port->FlushTransmit();
  SendToTnc(station, kXon);
  SetUpPause(station, 50);
  p.set_up_sent = true;
}

// Safe to call again on an open port, since kAlreadyOpen counts as success. The order matters: the
// speed and line format must be set before SendTncSetup sends its first byte.
bool StartPacket(Station& station, bool initialise) {
  if (!station.config.TncEnabled) return false;
  PacketState& p = PacketOf(station);
  // Clearing the flag makes SendTncSetup run again. After the shell initialise is false, so the
  // packet state and the flag survive and the set-up is not repeated.
  if (initialise) {
    p.Reset();
    p.set_up_sent = false;
  }
  if (!station.packet_port) {
    station.packet_port = drivers::SerialPort::MakePacketPort(station.program_dir);
  }
  drivers::SerialPort& port = *station.packet_port;
  uint16_t result =
      port.OpenPort(station.config.TncPort, station.config.TncPortAddress, station.config.TncIrq);
  if (result != drivers::kOpened && result != drivers::kAlreadyOpen) {
    WritePlainLine(station, "I can not configure the Packet Communications port.");
    WritePlainLine(station, "Please check your settings in Setup");
    return false;
  }
  port.RaiseDtr();
  port.SetBaudRate(station.config.TncBaud);
  port.SetLineFormat(static_cast<uint8_t>(station.config.TncParity), station.config.TncStopBits);
  SendTncSetup(station);
  station.entry.packet_port_open = true;
  return true;
}

// Flushes what is still queued, so a caller with a last byte to deliver has to give it time to
// leave first.
void ClosePacket(Station& station) {
  if (drivers::SerialPort* port = Port(station)) {
    port->FlushTransmit();
    port->ClosePort();
  }
  station.entry.packet_port_open = false;
}

// The pause lets the XOFF leave before ClosePacket flushes the transmit queue.
void PacketBeforeShell(Station& station) {
  if (drivers::SerialPort* port = Port(station)) port->DropDtr();
  SendToTnc(station, kXoff);
  SetUpPause(station, 100);
  ClosePacket(station);
}

// The XON releases the TNC from the XOFF sent before the shell. Clearing TncEnabled on failure
// makes later StartPacket calls return false at once, without trying the port or writing the
// failure lines again.
bool PacketAfterShell(Station& station, bool final_pause) {
  if (!StartPacket(station, false)) {
    station.config.TncEnabled = 0;
    return false;
  }
  station.packet_port->RaiseDtr();
  SendToTnc(station, kXon);
  WaitTncDrained(station);
  if (final_pause) SetUpPause(station, 100);
  return true;
}

}  // namespace mx
