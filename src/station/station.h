// The station context: every single instance of a run (settings, entry state, the contact
// being entered, tables, totals, the log store, the serial ports, the window stack) and the
// platform seams they run on. Start-up builds one over the real platform; tests build one
// over fakes. Nothing else in the program is global.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/config_record.h"
#include "entry/entry_state.h"
#include "logdb/contact_record.h"

namespace mx::platform {
class Console;
class Clock;
class TickSource;
class Speaker;
class FileSystem;
class PrinterDevices;
class ProcessRunner;
class ToneSchedule;
}  // namespace mx::platform

namespace mx::display {
class WindowStack;
class KeyWaiter;
}

namespace mx {

class LogStore;
class CountryTables;
class MasterTotals;
namespace drivers { class SerialPort; }  // serial/serial_port.h
class Modules;
class HandlerSlots;
class IdTimer;
class ReportOutput;
struct PacketState;
struct RadioState;

struct PlatformSeams {
  platform::Console& console;
  platform::Clock& clock;
  platform::TickSource& ticks;
  platform::Speaker& speaker;
  platform::FileSystem& fs;
};

struct Station {
  explicit Station(PlatformSeams seams);
  ~Station();
  Station(const Station&) = delete;
  Station& operator=(const Station&) = delete;

  PlatformSeams platform;
  // Every tone of the run (chime, ID alarm, attention beep) is played through this schedule,
  // which the console's waits run (the constructor makes it the console's timed work).
  std::shared_ptr<platform::ToneSchedule> tones;
  std::string program_dir;  // empty or ending in '/'
  bool has_parameters = false;  // the program was started with command-line parameters

  ConfigRecord config;
  EntryState entry;
  ContactRecord contact;  // the contact being entered

  // Built during start-up (null until then) and owned here alone. shared_ptr only because it
  // destroys a type this header does not define; nothing else shares them.
  std::shared_ptr<display::WindowStack> windows;
  std::shared_ptr<CountryTables> countries;  // country file, buffer and prefix table
  std::shared_ptr<MasterTotals> totals;
  std::shared_ptr<LogStore> log;
  std::shared_ptr<drivers::SerialPort> radio_port;
  std::shared_ptr<drivers::SerialPort> packet_port;
  std::shared_ptr<PacketState> packet;  // packet interface state (packet/packet_state.h)
  std::shared_ptr<RadioState> radio;    // transceiver control state (radio/radio_state.h)
  Modules* modules = nullptr;  // the separately loaded modules' calls
  std::shared_ptr<HandlerSlots> handler_slots;  // clock/handler_slots.h
  std::shared_ptr<IdTimer> id_timer;            // clock/id_timer.h

  // Printing and running other programs (seams; null where a test needs neither).
  platform::PrinterDevices* printers = nullptr;
  platform::ProcessRunner* processes = nullptr;
  std::shared_ptr<ReportOutput> report;  // the report output shared with the report modules
  int printer_port_index = 0;            // 0..2 for LPT1..LPT3, from PrinterPort at start
  bool menu_close = false;               // a module asks the Utility menu to close
  // Lines of a run that ends abnormally (a failed rebuild), printed once the terminal is back.
  std::vector<std::string> end_lines;

  // The program's two key waits, installed by start-up: WaitKey (packet and clock work, used
  // by the fixed windows and the browser) and the field editors' read with IdleHook (packet,
  // radio, periodic poll, clock, unblanking).
  display::KeyWaiter* wait_key = nullptr;
  display::KeyWaiter* idle_read = nullptr;
  // The program's pause (see Pause below), installed with the waits.
  std::function<void(int ms)> serving_pause;

  // Path of a file in the program directory (exact name, then a case-insensitive match).
  std::string ProgramFile(const std::string& name) const;
  // Path prefix of the log files: DataDirectory (with '\' read as '/') + "MARANTIX".
  std::string LogFileBase() const;
};

// A pause of the program's own (a TNC's or a radio's pacing, a result left in view for a
// moment): the packet port goes on being read and tones go on meanwhile; keys typed wait for
// the next key read. Without the program's waits installed, the station's clock sleeps.
void Pause(Station& station, int ms);

}  // namespace mx
