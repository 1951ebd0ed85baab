#include "browse/browse_contacts.h"

#include <optional>

#include "base/status.h"
#include "base/unwind.h"
#include "browse/browse_rows.h"
#include "browse/browse_windows.h"
#include "browse/previous_contacts.h"
#include "countries/country_record.h"
#include "countries/country_tables.h"
#include "editor/edit_contact.h"
#include "kit/console_keys.h"
#include "kit/message_box.h"
#include "logdb/contact_record.h"
#include "logdb/log_store.h"
#include "packet/packet_state.h"
#include "packet/packet_stream.h"
#include "platform/console.h"
#include "station/station.h"
#include "stats/country_tally_table.h"

namespace mx {
namespace {

using platform::KeyWord;
namespace key = platform::key;

// The entry screen's list rows, and the full-screen window's list (window rows 1 to 20 are
// screen rows 2 to 21; the row text starts at its first inside column).
constexpr int kListTop = 8, kListRows = 8, kListBottom = kListTop + kListRows - 1;
constexpr int kFullTop = 2, kFullRows = 20, kFullCol = 2;
constexpr int kAreaFirstCol = 2, kAreaLastCol = 79;

// The whole of a key: its maximum length in FFh bytes is above every key text.
std::string WholeKeyHigh(int key) {
  return std::string(static_cast<size_t>(key >= 1 && key <= kKeyCount ? kKeyMaxLength[key] : 1),
                     '\xFF');
}

std::string Trim(std::string_view s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

enum class Command {
  kNone,
  kUp,
  kDown,
  kPageUp,
  kPageDown,
  kHome,
  kEnd,
  kLeft,
  kRight,
  kRebuild,
  kHelp,
  kEdit,
  kDelete,
  kChangeKey,
  kLeave
};

// The browsing keys; Ctrl+Q starts a two-key command.
Command CommandOf(KeyWord k, bool after_ctrl_q) {
  using platform::CtrlChar;
  uint8_t ch = platform::CharOf(k);
  if (after_ctrl_q) {
    if (ch == CtrlChar('R')) return Command::kHome;
    if (ch == CtrlChar('C')) return Command::kEnd;
    return Command::kNone;
  }
  switch (k) {
    case key::kUp:
      return Command::kUp;
    case key::kDown:
      return Command::kDown;
    case key::kPgUp:
      return Command::kPageUp;
    case key::kPgDn:
      return Command::kPageDown;
    case key::kHome:
    case key::kCtrlPgUp:
      return Command::kHome;
    case key::kEnd:
    case key::kCtrlPgDn:
      return Command::kEnd;
    case key::kLeft:
      return Command::kLeft;
    case key::kRight:
      return Command::kRight;
    case key::kF1:
      return Command::kHelp;
    case key::kCtrlBreak:
      return Command::kLeave;
    default:
      break;
  }
  if (k == platform::AltKey('D')) return Command::kDelete;
  if (k == platform::AltKey('K')) return Command::kChangeKey;
  if (k == key::kEnter) return Command::kEdit;
  if (ch == key::kEscChar) return Command::kLeave;
  if (ch == '+') return Command::kRebuild;
  switch (ch) {
    case CtrlChar('E'):
    case CtrlChar('W'):
      return Command::kUp;
    case CtrlChar('X'):
    case CtrlChar('Z'):
      return Command::kDown;
    case CtrlChar('R'):
      return Command::kPageUp;
    case CtrlChar('C'):
      return Command::kPageDown;
    case CtrlChar('S'):
      return Command::kLeft;
    case CtrlChar('D'):
      return Command::kRight;
    default:
      return Command::kNone;
  }
}

enum class Use { kPrevious, kEditList, kFullScreen };

class Browser {
 public:
  Browser(Station& s, const BrowseParams& p)
      : s_(s),
        p_(p),
        use_(p.previous_contacts ? Use::kPrevious
             : p.full_screen     ? Use::kFullScreen
                                 : Use::kEditList),
        window_(*s.log, use_ == Use::kFullScreen ? kFullRows : kListRows),
        keys_(s.wait_key ? *s.wait_key : plain_) {}

  BrowseResult Run() {
    window_.SetRange(ParamsRange(p_));
    bool ok = window_.First();
    bool after_ctrl_q = false;
    for (;;) {
      if (!ok || window_.Empty()) return {false, filled_};
      Paint();
      if (use_ == Use::kPrevious) return {true, filled_};
      KeyWord k = keys_.WaitKey();
      Command c = CommandOf(k, after_ctrl_q);
      after_ctrl_q = !after_ctrl_q && platform::CharOf(k) == 0x11;
      if (c == Command::kLeave) break;
      ok = Do(c);
    }
    return {true, filled_};
  }

  // The edit list gives the highlighted row back the colours of its neighbour.
  void Unhighlight() {
    if (highlight_row_ == 0) return;
    platform::ScreenBuffer& screen = s_.platform.console.Screen();
    int from = highlight_row_ == kListBottom ? highlight_row_ - 1 : highlight_row_ + 1;
    for (int col = kAreaFirstCol; col <= kAreaLastCol; ++col)
      screen.PutAttr(col, highlight_row_, screen.Get(col, from).attr);
    highlight_row_ = 0;
  }

 private:
  bool Do(Command c) {
    switch (c) {
      case Command::kUp:
        return window_.LineUp();
      case Command::kDown:
        return window_.LineDown();
      case Command::kPageUp:
        return window_.PageUp();
      case Command::kPageDown:
        return window_.PageDown();
      case Command::kHome:
        return window_.First();
      case Command::kEnd:
        return window_.Last();
      case Command::kRebuild:
        return window_.FromHighlight();
      case Command::kLeft:
        if (offset_ > 0) --offset_;
        return true;
      case Command::kRight:
        if (offset_ < kRowTextWidth - 1) ++offset_;
        return true;
      case Command::kHelp:
        ShowBrowserHelp(s_, keys_);
        return true;
      case Command::kEdit:
        return Edit();
      case Command::kDelete:
        return Delete();
      case Command::kChangeKey:
        return ChangeKey();
      default:
        return true;
    }
  }

  bool Edit() {
    BrowseEntry e = window_.Highlighted();
    EditContact(s_, e.contact, e.pos.recno, use_ == Use::kFullScreen);
    return window_.Refresh();
  }

  bool Delete() {
    BrowseEntry victim = window_.Highlighted();
    KeyWord answer = display::MessageBox(s_.platform.console, keys_,
                                         "Delete the highlighted record?", true, "   (Y/N)", "");
    uint8_t ch = platform::CharOf(answer);
    bool failed = (ch == 'Y' || ch == 'y') && !DeleteWithTotals(victim);
    ClearList();
    bool ok = window_.First();
    // Written after the redisplay, so the operator sees it until the next key.
    if (failed) delete_error_ = true;
    return ok;
  }

  // The delete and its totals, all or nothing; false, after saying why, when the contact stays.
  bool DeleteWithTotals(const BrowseEntry& victim) {
    constexpr std::string_view kNotDeleted = "The contact was not deleted";
    LogStore& log = *s_.log;
    // The delete and the totals it moves are one change for readers beside the program; it
    // ends before a message waits for the operator.
    std::optional<LogStore::Change> change(std::in_place, log);
    if (!change->ok() || !log.DeleteContact(victim.contact, victim.pos.recno)) {
      change.reset();
      display::ShowFailure(s_.platform.console, keys_, kNotDeleted, log.FailureText());
      return false;
    }
    // Deleted and durable, but the log could not be marked clean: the next start rebuilds it.
    std::string unclean = log.Ok() ? std::string() : log.FailureText();
    Status s;
    if (s_.countries && s_.totals) {
      CountryRecord buffer;  // the browser's own; the location display keeps its country
      s = AdjustTotalsForDelete(s_, victim.contact, buffer);
      // The counters are as before: the contact goes back into the slot it left.
      if (!s.ok() && !log.AddContact(victim.contact, 0, 0, true, false))
        EndOnIoError(Status::Error(
            s.code(), s.message() + "; the contact could not be put back: " + log.FailureText()));
    }
    change.reset();
    if (!unclean.empty())
      display::ShowFailure(s_.platform.console, keys_, "The log will be rebuilt at the next start",
                           unclean);
    if (s.ok()) return true;
    display::ShowFailure(s_.platform.console, keys_, kNotDeleted, s.message());
    return false;
  }

  bool ChangeKey() {
    if (use_ != Use::kFullScreen) return true;
    int k = SelectKey(s_, keys_);
    if (k == 0) return true;
    int count = s_.countries ? s_.countries->CountryCount() : 0;
    window_.SetRange(KeyRange(k, count));
    return window_.First();
  }

  void ClearList() {
    platform::ScreenBuffer& screen = s_.platform.console.Screen();
    if (use_ == Use::kFullScreen) {
      int last = kFullTop + kFullRows - 1;
      if (screen.RowText(last).substr(kFullCol - 1, 5) == "     ") {
        screen.Fill(kFullCol, kFullTop, 79, kFullRows, {' ', 0x1F});
        for (int row = kFullTop; row <= last; ++row) screen.Put(80, row, {0xB3, 0x17});
      }
    } else {
      Unhighlight();
      ClearContactsPanel(s_);
    }
  }

  // Builds the rows of the window (the previous-contacts uses fill the entry from the first
  // row of exactly this call) and paints them, unless the packet data display has the area.
  void Paint() {
    std::vector<std::string> rows;
    for (const BrowseEntry& e : window_.Entries()) {
      if (use_ == Use::kPrevious) AutoFill(e.contact);
      rows.push_back(BrowseRowText(e.contact, s_.config.DateOrder));
    }
    bool mono = s_.platform.console.Monochrome();
    uint8_t normal = mono ? 0x0F : 0x1F, highlight = mono ? 0x70 : 0x4E;
    platform::ScreenBuffer& screen = s_.platform.console.Screen();
    if (use_ == Use::kFullScreen) {
      for (int i = 0; i < kFullRows; ++i) {
        bool lit = i == window_.Highlight() && !window_.Empty();
        std::string text =
            i < static_cast<int>(rows.size()) ? ScrolledRowText(rows[i], offset_) : std::string();
        PaintFullRow(screen, kFullCol, kFullTop + i, text, lit ? highlight : normal);
      }
      if (delete_error_) screen.WriteText(kFullCol, kFullTop, "Delete Error", normal);
    } else {
      if (s_.entry.packet_display_on) return;
      Unhighlight();
      for (int i = 0; i < kListRows; ++i) {
        if (i < static_cast<int>(rows.size()))
          PaintListRow(screen, kListTop + i, ScrolledRowText(rows[i], offset_), normal);
        else
          BlankListRow(screen, kListTop + i);
      }
      if (use_ == Use::kEditList && !window_.Empty()) {
        highlight_row_ = kListTop + window_.Highlight();
        for (int col = kAreaFirstCol; col <= kAreaLastCol; ++col)
          screen.PutAttr(col, highlight_row_, highlight);
      }
      if (delete_error_) screen.WriteText(kAreaFirstCol, kListTop, "Delete Error", normal);
    }
    delete_error_ = false;
  }

  void AutoFill(const ContactRecord& c) {
    if (filled_) return;
    std::string entry_call = s_.contact.Call();
    entry_call.resize(11, ' ');
    if (CallKeyPart(c.Call()) != entry_call) return;
    ContactRecord& e = s_.contact;
    e.SetPaddedName(c.Name());
    e.SetPaddedQth(c.Qth());
    e.SetPaddedAddress1(c.Address1());
    e.SetPaddedAddress2(c.Address2());
    e.SetCountry(c.Country());
    e.SetCqZone(c.CqZone());
    filled_ = true;
  }

  Station& s_;
  BrowseParams p_;
  Use use_;
  BrowseWindow window_;
  display::ConsoleKeyWaiter plain_{s_.platform.console};
  display::KeyWaiter& keys_;
  int offset_ = 0;         // horizontal scroll of the row texts
  int highlight_row_ = 0;  // screen row the edit list highlighted, 0 for none
  bool filled_ = false;
  bool delete_error_ = false;
};

// The clock-suspend flag for the whole run, put back however the browser ends.
struct ClockSuspend {
  explicit ClockSuspend(EntryState& e) : e_(e), old_(e.clock_suspend) { e.clock_suspend = true; }
  ~ClockSuspend() { e_.clock_suspend = old_; }
  EntryState& e_;
  bool old_;
};

// The highlight bar shows the place while keys are taken; the cursor is hidden meanwhile.
struct HiddenCursor {
  explicit HiddenCursor(platform::ScreenBuffer& s) : screen(s), saved(s.Cursor()) {
    s.SetCursorShape(platform::CursorShape::kHidden);
  }
  ~HiddenCursor() {
    screen.SetCursor(saved.col, saved.row);
    screen.SetCursorShape(saved.shape);
  }
  platform::ScreenBuffer& screen;
  platform::CursorState saved;
};

}  // namespace

BrowseRange KeyRange(int key, int country_count) {
  if (key == 2) return {2, SignedIntKey(1), SignedIntKey(static_cast<int16_t>(country_count))};
  return {key, "", WholeKeyHigh(key)};
}

BrowseRange ParamsRange(const BrowseParams& p) {
  if (p.by_country) {
    std::string k = SignedIntKey(static_cast<int16_t>(p.country));
    return {p.key, k, k};
  }
  std::string call = Trim(p.call);
  if (call.empty()) return {p.key, "", WholeKeyHigh(p.key)};
  return {p.key, call, call + '\xFF'};
}

namespace {

BrowseResult RunBrowser(Station& station, const BrowseParams& params) {
  std::optional<PacketDisplayCover> cover;
  std::optional<display::FramedWindow> window;
  if (params.full_screen) {
    cover.emplace(station);
    window = OpenBrowserWindow(station);
    if (!window) return {};
  }
  if (!station.log || !station.log->IsOpen()) return {};
  Browser browser(station, params);
  BrowseResult result = browser.Run();
  if (params.edit_list && !params.full_screen && !params.previous_contacts) browser.Unhighlight();
  return result;
}

}  // namespace

BrowseResult BrowseContacts(Station& station, const BrowseParams& params) {
  ClockSuspend suspend(station.entry);
  std::optional<HiddenCursor> cursor;
  if (!params.previous_contacts) cursor.emplace(station.platform.console.Screen());
  BrowseResult result = RunBrowser(station, params);
  // Lines received while the full-screen window covered the packet data display show now.
  if (params.full_screen && station.entry.packet_display_on) DrawHistory(station, 15, 8);
  return result;
}

}  // namespace mx
