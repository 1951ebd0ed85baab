#include "editor/edit_contact.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "base/status.h"
#include "base/unwind.h"
#include "clock/dates.h"
#include "countries/call_walk.h"
#include "countries/country_list.h"
#include "countries/country_record.h"
#include "countries/country_tables.h"
#include "countries/location.h"
#include "countries/unasked_country.h"
#include "isam/isam_errors.h"
#include "kit/console_keys.h"
#include "kit/entry_form.h"
#include "kit/framed_window.h"
#include "kit/message_box.h"
#include "logdb/contact_record.h"
#include "logdb/log_store.h"
#include "platform/console.h"
#include "radio/mode_table.h"
#include "station/station.h"
#include "stats/country_tally_table.h"

namespace mx {
namespace {

using platform::KeyWord;

// The form's window and the area its fields count from (screen coordinates).
constexpr int kLeft = 18, kTop = 6, kRight = 63, kBottom = 21;
constexpr int kAreaCol = kLeft, kAreaRow = kTop;  // field column c is screen column 18 + c
constexpr uint8_t kWindowAttr = 0x70, kTitleAttr = 0x74, kPromptAttr = 0x70, kFieldAttr = 0x71,
                  kEditAttr = 0x1F;
constexpr int kCountryRow = 13, kFieldCol = 13;

// Codes our key filter ends a field edit with.
enum Command { kSave = 1, kCancel, kCtrlK, kPickCountry, kIgnore, kFirstField, kLastField, kHelp };

// The form's keys, shown by F1. Most terminals send Ctrl+Enter as plain Enter unless they
// report modified keys, so Ctrl-J (the line feed Ctrl+Enter stood for) and F10 save as well.
constexpr std::string_view kKeyHelp =
    "Save: Ctrl+Enter, Ctrl-J, F10\n"
    "(Ctrl+Enter where the terminal\n"
    " tells it apart from Enter)\n"
    "Leave without saving: Esc\n"
    "Country list: Alt-X\n"
    "Next field: Enter, Tab, Down\n"
    "Back a field: Shift-Tab, Up\n"
    "First, last field: PgUp, PgDn";

using Getter = std::string (ContactRecord::*)() const;
using Setter = void (ContactRecord::*)(std::string_view);

enum class Check { kNone, kNumeric, kLetters, kZone, kQslSent, kQslReceived };

// One text field of the form in tab order. The kit's pictures: '&' a digit, '>' any character
// in upper case, '#' any character; the checks stand in for the narrower pictures (numeric
// characters, letters) and the two QSL letter sets.
struct FieldDef {
  int row, prompt_col;
  const char* prompt;
  int col;
  const char* picture;
  Getter get;
  Setter set;
  Check check;
};

constexpr std::array<FieldDef, 16> kFields{{
    {1, 1, "Date:", 13, "&&/&&/&&", nullptr, nullptr, Check::kNone},
    {1, 25, "Time:", 37, "&&&&", &ContactRecord::Time, &ContactRecord::SetPaddedTime, Check::kNone},
    {2, 1, "Call:", 13, ">>>>>>>>>>>", &ContactRecord::Call, &ContactRecord::SetPaddedCall,
     Check::kNone},
    // Numeric characters, signs included: a digital mode's report is "-05".
    {2, 25, "Sent:", 37, "###", &ContactRecord::RstSent, &ContactRecord::SetPaddedRstSent,
     Check::kNumeric},
    {3, 1, "Rcvd:", 13, "###", &ContactRecord::RstReceived, &ContactRecord::SetPaddedRstReceived,
     Check::kNumeric},
    {3, 25, "Band:", 37, ">>>", &ContactRecord::Band, &ContactRecord::SetPaddedBand, Check::kNone},
    {4, 1, "Freq:", 13, "######", &ContactRecord::Freq, &ContactRecord::SetPaddedFreq,
     Check::kNumeric},
    {4, 25, "Mode:", 37, ">>>", &ContactRecord::Mode, &ContactRecord::SetPaddedMode,
     Check::kLetters},
    {5, 1, "Power:", 13, "####", &ContactRecord::Power, &ContactRecord::SetPaddedPower,
     Check::kNumeric},
    {5, 25, "CQ Zone:", 37, "&&", nullptr, nullptr, Check::kZone},
    {6, 1, "Name:", 13, "####################", &ContactRecord::Name, &ContactRecord::SetPaddedName,
     Check::kNone},
    {7, 1, "QTH:", 13, "##############################", &ContactRecord::Qth,
     &ContactRecord::SetPaddedQth, Check::kNone},
    {8, 1, "Address1:", 13, "##############################", &ContactRecord::Address1,
     &ContactRecord::SetPaddedAddress1, Check::kNone},
    {9, 1, "Address2:", 13, "##############################", &ContactRecord::Address2,
     &ContactRecord::SetPaddedAddress2, Check::kNone},
    {10, 1, "Remarks:", 13, "##############################", &ContactRecord::Remarks,
     &ContactRecord::SetPaddedRemarks, Check::kNone},
    {11, 1, "Qsl Sent:", 13, ">", &ContactRecord::QslSent, &ContactRecord::SetPaddedQslSent,
     Check::kQslSent},
}};
// Qsl Rcvd follows Qsl Sent; kept apart so the table above stays one line per field kind.
constexpr FieldDef kQslReceivedField{12,
                                     1,
                                     "Qsl Rcvd:",
                                     13,
                                     ">",
                                     &ContactRecord::QslReceived,
                                     &ContactRecord::SetPaddedQslReceived,
                                     Check::kQslReceived};
constexpr int kDateField = 0, kZoneField = 9;

std::string Pad(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

bool AllOf(std::string_view text, std::string_view allowed) {
  return text.find_first_not_of(allowed) == std::string_view::npos;
}

// The zone text: the number right-aligned in two cells ("14", " 5").
std::string ZoneText(uint8_t zone) {
  std::string s = std::to_string(zone);
  return s.size() < 2 ? " " + s : s.substr(0, 2);
}
int ZoneOf(std::string_view text) {
  int v = 0;
  bool digits = false;
  for (char c : text) {
    if (c < '0' || c > '9') continue;
    v = v * 10 + (c - '0');
    digits = true;
  }
  return digits ? v : -1;
}

// A field's own check; an unchanged value always passes, so a record stored with odd values
// by another writer can still be saved after other edits.
bool Passes(Check check, const std::string& value, const std::string& original) {
  if (value == original) return true;
  switch (check) {
    case Check::kNone:
      return true;
    case Check::kNumeric:
      return AllOf(value, "0123456789.+- ");
    case Check::kLetters:  // the digital modes' texts carry digits ("FT8")
      return AllOf(value, "ABCDEFGHIJKLMNOPQRSTUVWXYZ ") || IsDigitalMode(value);
    case Check::kZone: {
      int z = ZoneOf(value);
      return z >= 1 && z <= 40;
    }
    case Check::kQslSent:
      return value.size() == 1 && AllOf(value, "BDLMNY");
    case Check::kQslReceived:
      return value.size() == 1 && AllOf(value, "YN");
  }
  return true;
}

std::optional<int> EditorKeys(KeyWord k) {
  if (k == platform::key::kCtrlEnter || k == platform::key::F(10)) return kSave;
  if (k == platform::key::F(1)) return kHelp;
  if (k == platform::key::kCtrlBreak) return kCancel;
  if (k == platform::CtrlKey('K')) return kCtrlK;
  if (k == platform::AltKey('X')) return kPickCountry;
  if (k == platform::AltKey('D')) return kIgnore;
  if (k == platform::key::kPgUp) return kFirstField;
  if (k == platform::key::kPgDn) return kLastField;
  return std::nullopt;
}

class Editor {
 public:
  Editor(Station& station, ContactRecord& record)
      : station_(station), record_(record), order_(station.config.DateOrder) {}

  // Defines the fields from the record; the originals tell later which fields were changed.
  void Define(display::EntryForm& form) {
    for (size_t i = 0; i <= kFields.size(); ++i) {
      const FieldDef& d = Def(i);
      display::FormField f;
      f.col = kAreaCol + d.col;
      f.row = kAreaRow + d.row;
      f.label = d.prompt;
      f.label_col = kAreaCol + d.prompt_col;
      f.picture = d.picture;
      // The entry screen's rule: a printable first key replaces the old value, so typing 40
      // over a Band of "20 " gives "40 ", not "402".
      f.mode = display::EditMode::kTypeOver;
      f.value = Original(static_cast<int>(i));
      originals_.push_back(f.value);
      Check check = d.check;
      std::string original = f.value;
      f.check = [this, check, original](std::string& v) {
        if (Passes(check, v, original)) return true;
        station_.platform.console.Bell();
        return false;
      };
      form.Add(std::move(f));
    }
  }

  bool CheckField(display::EntryForm& form, size_t i) {
    return !form.Field(i).check || form.Field(i).check(form.Field(i).value);
  }

  // Writes every changed field into the record.
  void Store(display::EntryForm& form) {
    for (size_t i = 0; i <= kFields.size(); ++i) {
      const std::string& v = form.Field(i).value;
      if (v == originals_[i]) continue;
      const FieldDef& d = Def(i);
      if (i == kDateField) {
        record_.SetDate(DateToStored(v, order_));
      } else if (i == kZoneField) {
        int z = ZoneOf(v);
        record_.SetCqZone(static_cast<uint8_t>(z < 0 ? 0 : z));
      } else {
        (record_.*d.set)(v);
      }
    }
  }

  void DrawCountry() {
    platform::ScreenBuffer& screen = station_.platform.console.Screen();
    screen.WriteText(kAreaCol + 1, kAreaRow + kCountryRow, "Country:", kPromptAttr);
    screen.WriteText(kAreaCol + kFieldCol, kAreaRow + kCountryRow,
                     Pad(CountryNameText(station_, record_.Country()), 13), kFieldAttr);
    screen.WriteText(kAreaCol + 27, kAreaRow + kCountryRow, "(ALT-X to change)", kTitleAttr);
  }

  void PickCountry() {
    int country = record_.Country();
    CountryListPick(station_, &country);
    record_.SetCountry(static_cast<int16_t>(country));
    if (country != 0) DrawCountry();
  }

 private:
  static const FieldDef& Def(size_t i) {
    return i < kFields.size() ? kFields[i] : kQslReceivedField;
  }

  std::string Original(int i) const {
    if (i == kDateField) return DateToShown(record_.Date(), order_);
    if (i == kZoneField) return ZoneText(record_.CqZone());
    const FieldDef& d = Def(static_cast<size_t>(i));
    return Pad((record_.*d.get)(), display::PictureWidth(d.picture));
  }

  Station& station_;
  ContactRecord& record_;
  std::string order_;
  std::vector<std::string> originals_;
};

// Runs the form; true when it ended with a save.
bool RunForm(Station& station, display::KeyWaiter& keys, Editor& editor, display::EntryForm& form) {
  platform::Console& console = station.platform.console;
  size_t at = 0;
  for (;;) {
    size_t last = at;
    int code = form.Run(console, keys, at, &last);
    at = last;
    editor.DrawCountry();
    if (code == kCtrlK) {
      uint8_t ch = platform::CharOf(keys.WaitKey());
      // Ctrl+K then anything but Ctrl+D or Ctrl+Q: go on editing.
      if (ch != platform::CtrlChar('D') && ch != platform::CtrlChar('Q')) continue;
      code = kSave;
    }
    switch (code) {
      case display::kFormAbandoned:
      case kCancel:
        return false;
      case display::kFormAccepted:
      case kSave:
        if (editor.CheckField(form, at)) return true;
        break;
      case kPickCountry:
        editor.PickCountry();
        break;
      case kHelp:
        display::MessageBox(console, keys, kKeyHelp, false, "", " Editor Keys ");
        break;
      case kFirstField:
        at = 0;
        break;
      case kLastField:
        at = static_cast<size_t>(form.Fields().size() - 1);
        break;
      default:
        break;  // Alt+D and the like: editing goes on
    }
  }
}

// A changed call takes its country again, unless the country was picked in the same edit
// (Alt-X) or is a MARS or maritime-mobile mark; a choice of states that holds the stored state
// keeps it, and a call that resolves to no country keeps the one it had.
int CountryAfterEdit(Station& station, const ContactRecord& record, const ContactRecord& copy) {
  const int old = copy.Country();
  if (!station.countries || record.Call() == copy.Call() || record.Country() != old ||
      old == kMarsCountry || old == kMaritimeCountry)
    return record.Country();
  const CountryTables& t = *station.countries;
  Walk w = WalkCall(t.assign(), t.exact_calls(), record.Call());
  if (w.kind == Walk::kChoiceList) {
    std::vector<int> choices = ChoiceListRow(t.assign(), w.value);
    if (std::find(choices.begin(), choices.end(), old) != choices.end()) return old;
  }
  int n = UnaskedCountry(t.assign(), t.exact_calls(), record.Call());
  return n != 0 ? n : old;
}

// The edit and its totals, all or nothing: a failure says why and leaves the contact as it was.
void Save(Station& station, ContactRecord& record, const ContactRecord& copy, int32_t recno) {
  const int country = CountryAfterEdit(station, record, copy);
  // A call resolved again brings its country's zone, unless the zone was changed in this edit.
  int zone = 0;
  if (country != record.Country() && record.CqZone() == copy.CqZone() &&
      UnaskedZone(*station.countries, country, record.Call(), &zone))
    record.SetCqZone(static_cast<uint8_t>(zone));
  record.SetCountry(static_cast<int16_t>(country));
  constexpr std::string_view kNotSaved = "The changes were not saved";
  if (!station.log) return;
  LogStore& log = *station.log;
  // The edit and the totals it moves are one change for readers beside the program; it ends
  // before a message waits for the operator.
  std::optional<LogStore::Change> change(std::in_place, log);
  if (!change->ok() || !log.UpdateContact(record, copy, recno)) {
    change.reset();
    if (log.IsamError() != drivers::kErrNoChange)
      display::ShowFailure(station, kNotSaved, log.FailureText());
    return;
  }
  if (!ContactTotalsDiffer(record, copy) || !station.countries || !station.totals) return;
  CountryRecord buffer;  // the editor's own, so the location display keeps its country
  Status s = AdjustTotalsForEdit(station, record, copy, buffer);
  if (s.ok()) return;
  // The counters are as before; so must the contact be.
  if (!log.UpdateContact(copy, record, recno))
    EndOnIoError(Status::Error(
        s.code(), s.message() + "; the contact could not be put back: " + log.FailureText()));
  change.reset();
  display::ShowFailure(station, kNotSaved, s.message());
}

}  // namespace

std::string CountryNameText(Station& station, int country) {
  if (country == 0) return "NONE";
  if (country == kMaritimeCountry) return "MARITIME MOB.";
  if (country == kMarsCountry) return "MARS CONTACT ";
  if (station.countries && station.countries->IsCountryNumber(country)) {
    CountryRecord rec;
    bool found = false;
    if (station.countries->ReadCountry(country, rec, &found).ok() && found)
      return rec.CountryName();
  }
  return "   UNKNOWN   ";
}

void EditContact(Station& station, ContactRecord& record, int32_t recno, bool from_full_screen) {
  const ContactRecord copy = record;
  platform::ScreenBuffer& screen = station.platform.console.Screen();
  platform::CursorState cursor = screen.Cursor();
  display::FrameSpec spec;
  spec.left = kLeft;
  spec.top = kTop;
  spec.right = kRight;
  spec.bottom = kBottom;
  spec.frame = display::FrameStyle::kSingle;
  spec.window_attr = spec.frame_attr = kWindowAttr;
  spec.title_attr = kTitleAttr;
  spec.title = " EDIT CONTACT ";
  std::optional<display::FramedWindow> window = OpenFramedWindow(station, spec);
  if (!window) return;
  constexpr std::string_view kKeyLine = " ESC-Exit    CTL+Enter-SAVE ";
  int width = kRight - kLeft + 1;
  screen.WriteText(kLeft + (width - static_cast<int>(kKeyLine.size())) / 2, kBottom, kKeyLine,
                   kTitleAttr);

  display::ConsoleKeyWaiter plain(station.platform.console);
  display::KeyWaiter& keys = station.wait_key ? *station.wait_key : plain;
  display::FormSpec form_spec;
  form_spec.label_attr = kPromptAttr;
  form_spec.field_attr = kFieldAttr;
  form_spec.edit_attr = kEditAttr;
  form_spec.enter_on_last_accepts = false;
  form_spec.extra_exits = EditorKeys;
  display::EntryForm form(form_spec);
  Editor editor(station, record);
  editor.Define(form);
  editor.DrawCountry();
  bool save = RunForm(station, keys, editor, form);
  editor.Store(form);
  if (save) Save(station, record, copy, recno);

  CloseFramedWindow(window);
  screen.SetCursor(cursor.col, cursor.row);
  screen.SetCursorShape(cursor.shape);
  if (!from_full_screen && station.countries) {
    ContactRecord shown = record;  // ShowCountry sets the zone it draws; the record keeps its own
    EndOnIoError(ShowCountry(station, record.Country(), shown));
  }
}

}  // namespace mx
