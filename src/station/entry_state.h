// The entry state: one instance for the whole run, read and changed by the field handlers and
// the command keys. Initial values are those the program starts with (InitEntryState sets
// the ones that depend on the configuration).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/screen_buffer.h"

namespace mx {

// The fields of the entry row in their order, then the save position after them; a current
// field past kFieldSave ends the entry loop.
enum EntryField : int {
  kFieldDate = 1,
  kFieldTime,
  kFieldCall,
  kFieldRstSent,
  kFieldRstReceived,
  kFieldBand,
  kFieldFreq,
  kFieldMode,
  kFieldPower,
  kFieldName,
  kFieldQth,
  kFieldAddress1,
  kFieldAddress2,
  kFieldRemarks,
  kFieldQslSent,
  kFieldQslReceived,
  kFieldSave,
  kFieldEndLoop,
};

enum VisitFlag { kVisitBand, kVisitMode, kVisitPower, kVisitFreq, kVisitRemarks, kVisitAddress };

struct EntryState {
  int current_field = kFieldDate;  // an EntryField
  int exit_key = 0;                // scan code (or filter code) that ended the last edit
  int entry_row = 4;
  int return_field = 0;  // 0 = none
  std::array<bool, 6> visit{};
  bool autopilot = true;
  bool country_contacts = false;
  bool round_table = false;
  bool utc = false;
  bool vhf_layout = false;
  bool display_blanked = false;
  bool clock_suspend = false;
  bool packet_display_on = false;
  platform::CellRect packet_display_saved;  // rows 7..16 as the packet data display found them
  int first_mode_column = 0;
  int second_mode_column = 0;
  int country = 0;
  bool previous_found = false;
  bool exact_previous = false;
  std::string frozen_date, frozen_time;  // text 6, text 4
  std::string shown_date;                // text 6
  bool radio_port_open = false;
  bool packet_port_open = false;
  uint32_t idle_counter = 9999;
  uint32_t idle_threshold = 800;        // idle passes (milliseconds) between clock updates
  bool hold_clock = false;              // the modules' hold flag
  bool last_radio_read_ok = false;      // the last reading at the call-sign field succeeded
  platform::CellGrid blanked_screen{};  // the screen F3 blanked, put back on unblanking
  uint8_t blanked_edit_attr = 0x4E;     // the edit colours in force when F3 blanked
  // Attributes of the field being edited and of the others.
  uint8_t edit_attr = 0x4E;
  uint8_t normal_attr = 0x1F;
};

}  // namespace mx
