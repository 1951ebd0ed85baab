// The entry state at start and the defaults of a new contact.
#include "entry/command_keys.h"
#include "entry/entry_ops.h"
#include "entry/entry_screen.h"
#include "kit/fixed_windows.h"
#include "kit/screen.h"
#include "logdb/contact_record.h"
#include "platform/console.h"
#include "station/entry_layout.h"
#include "station/station.h"

namespace mx {
namespace {

// Band, frequency, mode and power from the radio, or else from the defaults.
void FillDefaults(Station& s) {
  // The radio is asked only when enabled, and the warning appears only when an enabled radio fails
  // to answer. Either way the contact leaves here with the sent report and both QSL marks blank.
  ContactRecord& c = s.contact;
  bool read = s.config.RadioEnabled && ReadRadioIntoEntry(s);
  s.entry.last_radio_read_ok = read;
  if (!read) {
    if (s.config.RadioEnabled) CheckRadioWarning(s);
    c.SetBand(s.config.DefaultBand);
    c.SetMode(s.config.DefaultMode);
    c.SetPower(s.config.DefaultPower);
    ShowField(s, entry_layout::kBandCol, c.Band());
    ShowField(s, entry_layout::kModeCol, c.Mode());
    ShowField(s, entry_layout::kPowerCol, c.Power());
    // The current frequency is passed in because DefaultFrequency leaves the string alone for a
    // band number outside 1 to 16. The band must already be set, as it selects the entry.
    std::string freq = c.Freq();
    DefaultFrequency(s, c.Band(), freq);
    c.SetFreq(freq);
    s.platform.console.Screen().WriteText(entry_layout::kFreqCol, s.entry.entry_row, c.Freq(),
                                          s.entry.edit_attr);
  }
  c.SetRstSent("   ");
  c.SetQslSent(" ");
  c.SetQslReceived(" ");
}

}  // namespace

// Resets the entry state before anything is drawn from it. The row number and both attributes have
// to be set before FillDefaults, which writes fields with them. The Autopilot flag is set here but
// its status text is not drawn; WriteAutopilotStatus does that.
void InitEntryState(Station& station) {
  EntryState& e = station.entry;
  const ConfigRecord& cfg = station.config;
  platform::Console& console = station.platform.console;
  e.current_field = kFieldDate;
  e.exit_key = 0;
  e.entry_row = 4;
  e.return_field = 0;
  e.visit = {};
  e.autopilot = !cfg.AutopilotOffAtStart;
  e.country_contacts = false;
  e.round_table = false;
  e.utc = IsExactly(cfg.StartInUtc, "Y");
  e.display_blanked = false;
  e.clock_suspend = false;
  e.packet_display_on = false;
  e.country = 0;
  e.previous_found = false;
  e.exact_previous = false;
  e.frozen_date.clear();
  e.frozen_time.clear();
  e.shown_date.clear();
  e.idle_counter = 9999;
  bool mono = console.Monochrome();
  e.normal_attr = mono ? 0x0F : 0x1F;
  // Each colour setting is cut to four bits and packed into one attribute, so background 1 with
  // foreground 15 gives 0x1F. Monochrome, real or forced, ignores the settings and uses 0x70.
  if (mono || cfg.ForceMonochrome)
    e.edit_attr = 0x70;
  else
    e.edit_attr =
        static_cast<uint8_t>(((cfg.EditBackground & 0x0F) << 4) | (cfg.EditForeground & 0x0F));
  if (cfg.RadioEnabled)
    console.Screen().Put(entry_layout::kRadioMarkCol, entry_layout::kStatusRow, {247, 78});
  FillDefaults(station);
  console.Screen().WriteText(entry_layout::kCountryContactsCol, entry_layout::kStatusRow, "OFF",
                             Attr(station, 48, 15));
  console.SetInsertState(true);
}

void WriteAutopilotStatus(Station& station) {
  if (station.entry.autopilot)
    station.platform.console.Screen().WriteText(
        entry_layout::kAutopilotCol, entry_layout::kStatusRow, "ON ", Attr(station, 48, 15));
  else
    station.platform.console.Screen().WriteText(
        entry_layout::kAutopilotCol, entry_layout::kStatusRow, "OFF", Attr(station, 52, 112));
}

}  // namespace mx
