/*
 * Helpers that keep the contact being entered and its row on the screen in agreement. They change
 * station.contact first and then draw from it, placing text by station.entry.entry_row and
 * normal_attr, which must therefore be set beforehand. A radio read also passes through
 * AdjustModeColumn, so the totals box has a heading for the mode just read.
 */
#include "entry/entry_ops.h"

#include <cctype>

#include "entry/feature_calls.h"
#include "kit/console_keys.h"
#include "kit/fixed_windows.h"
#include "kit/message_box.h"
#include "kit/screen.h"
#include "logdb/contact_record.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/speaker.h"
#include "radio/band_mode.h"
#include "station/entry_layout.h"
#include "station/station.h"

namespace mx {

void ShowField(Station& station, int col, std::string_view text) {
  station.platform.console.Screen().WriteText(col, station.entry.entry_row, text,
                                              station.entry.normal_attr);
}

void DefaultFrequency(Station& station, std::string_view band, std::string& freq) {
  int n = BandNumber(band);
  // Bands count from 1 and the table from 0, so band 3 reads BandFreqs[2].
  if (n >= 1 && n <= 15) {
    freq = station.config.BandFreqs[static_cast<size_t>(n - 1)];
  } else if (n == 16) {
    static const char kLetters[] = "ABJLS";
    // Only one of the five letters leaves this loop; another key shows the window again. The
    // letter's position picks the frequency, so J takes SatelliteFreqs[2 - 1].
    for (;;) {
      uint8_t k = ShowWin(station, win::kOscarmod, 2, true, true);
      for (int i = 0; i < 5; ++i)
        if (k == kLetters[i]) {
          freq = station.config.SatelliteFreqs[static_cast<size_t>(i)];
          return;
        }
    }
  }
}

void CheckRadioWarning(Station& station) {
  platform::ScreenBuffer& screen = station.platform.console.Screen();
  // Each phase is shown by the pause (it presents first) while the TNC goes on being read.
  for (int i = 0; i < 3; ++i) {
    screen.WriteText(entry_layout::kRadioWarningCol, entry_layout::kRadioWarningRow, "Check Radio",
                     78);
    Pause(station, 200);
    screen.WriteText(entry_layout::kRadioWarningCol, entry_layout::kRadioWarningRow,
                     std::string(11, ' '), 78);
    Pause(station, 200);
  }
  // The text is already blank; this last write changes the attribute of the eleven cells from 78
  // to 30.
  screen.WriteText(entry_layout::kRadioWarningCol, entry_layout::kRadioWarningRow,
                   std::string(11, ' '), 30);
}

// On failure nothing is drawn and false tells the caller to supply defaults. Power comes from the
// configuration even after a good read.
bool ReadRadioIntoEntry(Station& station) {
  if (!CallReadRadio(station)) return false;
  ContactRecord& c = station.contact;
  ShowField(station, entry_layout::kBandCol, c.Band());
  ShowField(station, entry_layout::kFreqCol, c.Freq());
  ShowField(station, entry_layout::kModeCol, c.Mode());
  AdjustModeColumn(station);
  c.SetPower(station.config.DefaultPower);
  ShowField(station, entry_layout::kPowerCol, c.Power());
  return true;
}

// Numbers outside 1 to 8 write nothing. Headings are padded to three characters because the loop
// below reads exactly three.
void WriteModeHeading(Station& station, int mode_number, int row) {
  if (station.entry.round_table) return;
  static const char* const kHeads[] = {"CW ", "SSB", "TTY", "AMT", "FM ", "PKT", "SST"};
  std::string text;
  if (mode_number >= 1 && mode_number <= 7)
    text = kHeads[mode_number - 1];
  else if (mode_number == 8)
    text = IsExactly(station.config.AmModeColumn, "N") ? "FST" : "AM ";
  else
    return;
  // The heading takes the attribute the totals box already has there.
  platform::ScreenBuffer& screen = station.platform.console.Screen();
  for (int i = 0; i < 3; ++i)
    screen.PutChar(entry_layout::kModeHeadingCol + i, row, static_cast<uint8_t>(text[i]));
}

void AdjustModeColumn(Station& station) {
  int m = ModeNumber(station.contact.Mode());
  EntryState& e = station.entry;
  // Only the first column gives way; the second is kept. With columns 1 and 2, mode 3 replaces the
  // 1 and writes "TTY". The number is stored even while the round table hides the headings, and
  // ToggleRoundTable draws it on closing.
  if (m != e.first_mode_column && m != e.second_mode_column) {
    e.first_mode_column = m;
    WriteModeHeading(station, m, entry_layout::kFirstModeRow);
  }
}

// Redraws only name and QTH, cut to 8 and 11 characters; the addresses and remarks are cleared in
// the contact alone.
void ClearNameFields(Station& station) {
  ContactRecord& c = station.contact;
  c.SetPaddedName("");
  c.SetPaddedAddress1("");
  c.SetPaddedAddress2("");
  c.SetPaddedRemarks("");
  c.SetPaddedQth("");
  ShowField(station, entry_layout::kNameCol, c.Name().substr(0, 8));
  ShowField(station, entry_layout::kQthCol, c.Qth().substr(0, 11));
}

}  // namespace mx
