/*
 * Keeps the list of stations in a net and shows it in a window. RunRoundTableOperation carries out
 * one menu operation on the RoundTable and then redraws. The methods that change the list or the
 * selection end in Scroll, which keeps the selected entry among the visible rows. The entries do
 * not depend on the window: they stay when it is closed, and can be changed while Draw paints
 * nothing.
 */
#include "modules/round_table.h"

#include "base/bytes.h"
#include "kit/fixed_windows.h"
#include "kit/screen.h"
#include "logdb/log_store.h"
#include "modules/module_prompt.h"
#include "platform/console.h"
#include "platform/printer_device.h"
#include "print/report_output.h"
#include "station/station.h"
#include "windows/window_stack.h"

namespace mx {

// A call already listed is replaced in its place and selected, even when the table is full. A new
// call beyond kMaxEntries is dropped without a message and the selection stays.
void RoundTable::Add(NetEntry e) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].call == e.call) {
      entries_[i] = std::move(e);
      selected_ = i;
      Scroll();
      return;
    }
  }
  if (entries_.size() >= kMaxEntries) return;
  entries_.push_back(std::move(e));
  selected_ = entries_.size() - 1;
  Scroll();
}

void RoundTable::Up() {
  if (selected_ > 0) --selected_;
  Scroll();
}

void RoundTable::Down() {
  // Written as selected_ + 1 because size() - 1 would wrap round on an empty table.
  if (selected_ + 1 < entries_.size()) ++selected_;
  Scroll();
}

void RoundTable::DeleteSelected() {
  if (entries_.empty()) return;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(selected_));
  // The index stays, so the entry after the deleted one becomes selected; after deleting the last
  // entry the selection steps back by one.
  if (selected_ >= entries_.size() && selected_ > 0) --selected_;
  Scroll();
}

// Moves top_ no further than needed. If kVisibleRows were 5, selecting index 7 from top_ 0 would
// give top_ 3 and show 3 to 7. The last step pulls the list down after a deletion so that no blank
// rows show while entries are hidden above.
void RoundTable::Scroll() {
  if (selected_ < top_) top_ = selected_;
  if (selected_ >= top_ + kVisibleRows) top_ = selected_ + 1 - kVisibleRows;
  if (top_ > 0 && top_ + kVisibleRows > entries_.size())
    top_ = entries_.size() > kVisibleRows ? entries_.size() - kVisibleRows : 0;
}

std::string NetEntryLine(const NetEntry& e) {
  auto pad = [](std::string s, size_t w) {
    s.resize(w, ' ');
    return s;
  };
  // The widths and blanks add up to 64, the length of the blank line Draw uses for unused rows.
  return " " + pad(e.call, 11) + " " + pad(e.name, 20) + " " + pad(e.qth, 24) + " " +
         pad(e.time, 4) + " ";
}

namespace {

void Draw(Station& station, const RoundTable& t) {
  if (!t.open) return;
  platform::ScreenBuffer& screen = station.platform.console.Screen();
  const uint8_t normal = Attr(station, 0x30, 0x07), bar = Attr(station, 0x1F, 0x70);
  for (int r = 0; r < RoundTable::kVisibleRows; ++r) {
    size_t i = t.top() + static_cast<size_t>(r);
    std::string line = i < t.entries().size() ? NetEntryLine(t.entries()[i]) : std::string(64, ' ');
    // The second test keeps the bar off the blank first row of an empty table, where selected()
    // can still be 0.
    screen.WriteText(9, 18 + r, line, i == t.selected() && i < t.entries().size() ? bar : normal);
  }
}

NetEntry FromContact(const ContactRecord& c) {
  return {TrimRight(c.Call()), TrimRight(c.Name()), TrimRight(c.Qth()), TrimRight(c.Time())};
}

void AddTyped(Station& station, RoundTable& t) {
  while (true) {
    auto call =
        AskText(station, "Add Net/RoundTable entries", "Call sign (Enter alone ends)", 11, true);
    if (!call || call->empty()) return;
    NetEntry e{*call, "", "", TrimRight(station.contact.Time())};
    std::vector<std::pair<int32_t, ContactRecord>> earlier;
    // The range from key to key plus six \xff covers every date of the call, and the limit of 1
    // takes the first contact in it. Without an open log or an earlier contact, name and QTH stay
    // empty.
    std::string key = CallKeyPart(*call);
    if (station.log && station.log->IsOpen() &&
        station.log->ListContacts(1, key, key + std::string(6, '\xff'), 1, &earlier) &&
        !earlier.empty()) {
      e.name = TrimRight(earlier[0].second.Name());  // key 1 lists the newest first
      e.qth = TrimRight(earlier[0].second.Qth());
    }
    t.Add(std::move(e));
    Draw(station, t);
  }
}

void Print(Station& station, const RoundTable& t) {
  if (!station.printers) return;
  ReportOutput out;
  out.UsePrinter(station.printers->Open(station.printer_port_index));
  Status s = out.WriteLine("Marantix  Net/RoundTable list");
  if (s.ok()) s = out.WriteLine("");
  for (const NetEntry& e : t.entries())
    if (s.ok()) s = out.WriteLine(TrimRight(NetEntryLine(e)));
  // After a failed line the rest are skipped, but the output is closed in either case, before the
  // message waits for a key.
  out.Close();
  if (!s.ok()) TellOperator(station, "The list could not be printed: " + s.message());
}

}  // namespace

void RunRoundTableOperation(Station& station, RoundTable& t, RoundTableOp operation) {
  switch (operation) {
    case kRoundTableAddContact:
      if (!IsBlank(station.contact.Call())) t.Add(FromContact(station.contact));
      break;
    case kRoundTableAddEntries:
      AddTyped(station, t);
      break;
    case kRoundTableOpen:
      // The open flag keeps a second Open from stacking the window again, and Close from removing
      // one that is not there.
      if (!t.open) ShowWin(station, win::kRndtab1, 0, false);
      t.open = true;
      break;
    case kRoundTableClose:
      if (t.open) station.windows->RemoveWindow(0);
      t.open = false;
      break;
    case kRoundTableUp:
      t.Up();
      break;
    case kRoundTableDown:
      t.Down();
      break;
    case kRoundTableDelete:
      // An empty table asks nothing; any answer but Y keeps the entry.
      if (!t.entries().empty() && ShowWin(station, win::kRusurdel, 0, true, true) == 'Y')
        t.DeleteSelected();
      break;
    case kRoundTablePrint:
      Print(station, t);
      break;
    default:
      break;
  }
  Draw(station, t);
}

}  // namespace mx
