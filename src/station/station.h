// The station context: every single instance of a run (settings, entry state, the contact
// being entered, tables, totals, the log store, the serial ports, the window stack) and the
// platform seams they run on. Start-up builds one over the real platform; tests build one
// over fakes. Nothing else in the program is global. It is the screen the kit's services take
// (display::Screen), answering the window settings from its configuration.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "config/config_record.h"
#include "config/station_settings.h"
#include "kit/screen.h"
#include "logdb/contact_record.h"
#include "station/entry_state.h"

namespace mx::platform {
class Network;
class PrinterDevices;
class ProcessRunner;
}  // namespace mx::platform

namespace mx::display {
class KeyWaiter;
}

namespace mx {

class LogStore;
class CountryTables;
class MasterTotals;
namespace drivers {
class SerialPort;
}  // namespace drivers
class Modules;
class HandlerSlots;
class IdTimer;
class ReportOutput;
struct PacketState;
struct RadioState;
class WsjtxListener;

struct Station : display::Screen {
  explicit Station(platform::PlatformSeams seams);
  ~Station();

  bool ExplodingWindowsOn() const override;
  bool ErrorBeepOn() const override;

  std::string program_dir;      // empty or ending in '/'
  std::string current_dir;      // where the program was started (REPORT.TXT goes there); '/'-ended
  bool has_parameters = false;  // the program was started with command-line parameters

  ConfigRecord config;
  StationSettings settings;  // MARANTIX.INI: call sign and network peers
  EntryState entry;
  ContactRecord contact;  // the contact being entered

  // Built during start-up (null until then) and owned here alone, like the screen's window
  // stack. shared_ptr only because it destroys a type this header does not define; nothing
  // else shares them.
  std::shared_ptr<CountryTables> countries;  // country file, buffer and prefix table
  std::shared_ptr<MasterTotals> totals;
  std::shared_ptr<LogStore> log;
  std::shared_ptr<drivers::SerialPort> radio_port;
  std::shared_ptr<drivers::SerialPort> packet_port;
  std::shared_ptr<PacketState> packet;          // packet interface state (packet/packet_state.h)
  std::shared_ptr<RadioState> radio;            // transceiver control state (radio/radio_state.h)
  Modules* modules = nullptr;                   // the separately loaded modules' calls
  std::shared_ptr<HandlerSlots> handler_slots;  // clock/handler_slots.h
  std::shared_ptr<IdTimer> id_timer;            // clock/id_timer.h
  std::shared_ptr<WsjtxListener> wsjtx;         // contacts from WSJT-X (modules/wsjtx_listener.h)

  // Printing and running other programs (seams; null where a test needs neither).
  platform::PrinterDevices* printers = nullptr;
  platform::ProcessRunner* processes = nullptr;
  // The network peers' seam (rigctld, a cluster node, WSJT-X); null: no network use.
  platform::Network* network = nullptr;
  std::shared_ptr<ReportOutput> report;  // the report output shared with the report modules
  int printer_port_index = 0;            // 0..2 for LPT1..LPT3, from PrinterPort at start
  bool menu_close = false;               // a module asks the Utility menu to close
  // Lines of a run that ends abnormally (a failed rebuild), printed once the terminal is back.
  std::vector<std::string> end_lines;

  // The program's second key wait, installed by start-up beside the screen's wait_key: the
  // field editors' read with IdleHook (packet, radio, periodic poll, clock, unblanking).
  display::KeyWaiter* idle_read = nullptr;

  // Path of a file in the program directory (exact name, then a case-insensitive match).
  std::string ProgramFile(const std::string& name) const;
  // Path prefix of the log files: DataDirectory (with '\' read as '/') + "MARANTIX".
  std::string LogFileBase() const;
};

}  // namespace mx
