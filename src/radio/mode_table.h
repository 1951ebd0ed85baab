// The log's mode texts beside their ADIF names: the modes of the mode list, then the digital
// modes of today. A mode text is three characters, blank-padded ("CW ", "FT8"); a lookup takes
// it padded or trimmed. Digital modes are counted with RTTY in the TTY column (mode number 3)
// and take a signal-to-noise report (-30 to +40 dB, with its sign) as well as an RST. This
// table is the one place that lists them: the entry screen's checks, the totals, the ADIF
// mapping in both directions and the list shown beside the mode error all read it.
#pragma once

#include <span>
#include <string_view>

namespace mx {

struct ModeRow {
  std::string_view text;          // the record's Mode, blank-padded to three characters
  std::string_view adif_mode;     // ADIF MODE written for it
  std::string_view adif_submode;  // ADIF SUBMODE written with it; empty for none
  // Further ADIF values read as this mode, blank-separated: submodes of other names, and the
  // submode or old mode names that some programs write as MODE ("FT4", "USB").
  std::string_view read_also;
  std::string_view name;  // what the text stands for, as the list shows it
  bool digital;
};

// Every row: the mode list's modes in their order ("AM " last), then the digital modes.
std::span<const ModeRow> ModeTable();
std::span<const ModeRow> DigitalModes();

// The row of a mode text; nullptr for a text that is no mode of the table.
const ModeRow* FindMode(std::string_view text);
bool IsDigitalMode(std::string_view text);

// The row an ADIF MODE (and SUBMODE, may be empty) reads as, either case: a row of that
// submode first, then the row of that mode without a submode, then a row that lists the
// value among its read_also names; nullptr when none fits.
const ModeRow* ModeOfAdif(std::string_view mode, std::string_view submode);

// A signal-to-noise report of a digital mode: a sign, then one or two digits, -30 to +40,
// blank-padded on the right ("-05", "+3 ").
bool DbReportValid(std::string_view report);

}  // namespace mx
