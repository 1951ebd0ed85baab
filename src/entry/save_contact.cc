#include "entry/save_contact.h"

#include "base/bytes.h"
#include "entry/command_keys.h"
#include "entry/entry_ops.h"
#include "entry/feature_calls.h"
#include "kit/fixed_windows.h"
#include "kit/message_box.h"
#include "logdb/contact_record.h"
#include "logdb/log_store.h"
#include "radio/band_mode.h"
#include "station/modules.h"
#include "station/station.h"

namespace mx {
namespace {

// After a contact was stored: the panel shows it, the round table adds it, and the name,
// location, address and remarks are cleared for the next contact.
void AfterStored(Station& s) {
  s.contact.SetDeleteMark(0);
  PreviousResult prev = CallShowPreviousContacts(s);
  s.entry.previous_found = prev.found;
  if (s.entry.round_table) RoundTableOperation(s, kRoundTableAddContact);
  ClearNameFields(s);
}

// A store that failed (not a field check, which showed its own window) says why; the entry
// keeps the contact for another try.
bool Stored(Station& s, ContactRecord& contact) {
  if (CallAddContact(s, contact)) return true;
  if (s.log && s.log->IsamError() != 0)
    display::ShowFailure(s, "The contact was not saved", s.log->FailureText());
  return false;
}

bool QslWantsLabel(const std::string& q) {
  return q == "B" || q == "D" || q == "M" || q == "Y";
}

}  // namespace

void SaveContact(Station& station) {
  EntryState& e = station.entry;
  e.current_field = kFieldDate;
  if (e.return_field != 0) return;
  if (BandNumber(station.contact.Band()) == 0) {
    ShowError(station, win::kBand);
    return;
  }
  platform::KeyWord k = MessageBox(station, "Add this record?", true, "  (Y/N)", "");
  char ch = static_cast<char>(platform::CharOf(k));
  if (ch != 'Y' && ch != 'y') return;
  if (!Stored(station, station.contact)) return;
  if (QslWantsLabel(station.contact.QslSent()) && IsExactly(station.config.OfferQslLabel, "Y") &&
      ShowWin(station, win::kPrtlabel, 2, true, true) == 'Y' && station.modules)
    station.modules->QslLabelForContact(station, station.contact);
  AfterStored(station);
}

void QuickSave(Station& station) {
  ContactRecord& c = station.contact;
  if (IsBlank(c.QslSent())) c.SetQslSent("N");
  if (IsBlank(c.QslReceived())) c.SetQslReceived("N");
  if (Stored(station, c)) AfterStored(station);
  station.entry.current_field = station.entry.autopilot ? kFieldCall : kFieldDate;
}

}  // namespace mx
