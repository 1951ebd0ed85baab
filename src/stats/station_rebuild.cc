// The station's form of the totals rebuild: windows 52 and 28 on the station's screen, the
// record counter inside window 28, the notice in a message box, REPORT.TXT in the current
// directory and the entry screen's contact as the working record.
#include "countries/country_tables.h"
#include "kit/console_keys.h"
#include "kit/message_box.h"
#include "logdb/log_store.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "station/station.h"
#include "stats/country_tally_table.h"
#include "stats/log_store_totals_log.h"
#include "stats/rebuild_totals.h"
#include "windows/window_ids.h"
#include "windows/window_stack.h"

namespace mx {
namespace {

constexpr int kCounterCol = 52, kCounterRow = 18;  // after "Working on record"

class ScreenRebuildDisplay : public RebuildDisplay {
 public:
  explicit ScreenRebuildDisplay(Station& st) : st_(st) {}
  // Showing a window brings the cursor back, so it is hidden after each.
  void Clearing() override {
    st_.windows->ShowWindow(win::kClearing, 0, false);
    Screen().SetCursorShape(platform::CursorShape::kHidden);
  }
  void Counting() override {
    st_.windows->ShowWindow(win::kRebuild, 0, false);
    Screen().SetCursorShape(platform::CursorShape::kHidden);
    counter_attr_ = -1;
  }
  void Record(uint32_t slot) override {
    // The numbers only grow, so each one covers the one before; written in the window's own
    // colour (read once), in one screen write per record.
    if (counter_attr_ < 0) counter_attr_ = Screen().Get(kCounterCol, kCounterRow).attr;
    char text[12];
    char* p = text + sizeof text;
    do {
      *--p = static_cast<char>('0' + slot % 10);
      slot /= 10;
    } while (slot != 0);
    Screen().WriteText(kCounterCol, kCounterRow, std::string_view(p, text + sizeof text - p),
                       static_cast<uint8_t>(counter_attr_));
  }
  void Finished() override {
    st_.windows->RemoveWindow(0);
    st_.windows->RemoveWindow(0);
    Screen().SetCursorShape(platform::CursorShape::kUnderline);
  }
  void Notice(const std::string& text) override {
    display::ConsoleKeyWaiter keys(st_.platform.console);
    display::MessageBox(st_.platform.console, keys, text, false, "", " NOTICE ");
  }

 private:
  platform::ScreenBuffer& Screen() { return st_.platform.console.Screen(); }
  Station& st_;
  int counter_attr_ = -1;
};

}  // namespace

std::unique_ptr<RebuildDisplay> MakeScreenRebuildDisplay(Station& station) {
  return std::make_unique<ScreenRebuildDisplay>(station);
}

Status RebuildTotals(Station& st, bool report) {
  LogStore::Change change(*st.log);  // readers of the totals wait for the whole of it
  CountryTallyTable table(*st.countries);
  LogStoreTotalsLog log(*st.log);
  ScreenRebuildDisplay display(st);
  RebuildContext ctx{table,
                     *st.totals,
                     st.countries->buffer.bytes,
                     log,
                     display,
                     st.platform.fs,
                     platform::ResolveFileName("", "REPORT.TXT"),
                     st.config.DateOrder};
  return RebuildTotalsWith(ctx, st.contact, report);
}

}  // namespace mx
