/*
 * Keeps the date and time of the entry in step with the PC clock, in local time or UTC.
 * SetUtcState changes the flag and its mark, then calls FireClockAtNextIdle instead of drawing the
 * time itself. UpdateClockFields reads that flag, shifts the time if needed, stores it in the
 * contact and draws it.
 */
#include "clock/clock_fields.h"

#include "clock/dates.h"
#include "config/config_record.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "station/entry_layout.h"
#include "station/station.h"
#include "windows/window_stack.h"

namespace mx {

// An east station with UtcOffset -23 gets -(-23 + 24) = -1, so 00:30 local becomes 23:30 UTC on
// the day before.
int32_t UtcOffsetHours(const ConfigRecord& config) {
  if (IsExactly(config.StationLongitudeDir, "E")) return -(config.UtcOffset + 24);
  return config.UtcOffset;
}

void FireClockAtNextIdle(EntryState& entry) {
  // Leaves the counter one short of the threshold; a threshold of zero or less gives 0, not a
  // negative count.
  entry.idle_counter = entry.idle_threshold > 0 ? entry.idle_threshold - 1 : 0;
}

void SetUtcState(Station& station, bool show_only) {
  EntryState& e = station.entry;
  if (!show_only) e.utc = !e.utc;
  platform::Console& console = station.platform.console;
  bool mono = console.Monochrome();
  using entry_layout::kStatusRow, entry_layout::kUtcMarkCol;
  if (e.utc)
    console.Screen().WriteText(kUtcMarkCol, kStatusRow, " UTC ", mono ? 15 : 48);
  else
    console.Screen().WriteText(kUtcMarkCol, kStatusRow, "LOCAL", mono ? 112 : 52);
  FireClockAtNextIdle(e);
}

void UpdateClockFields(Station& station) {
  EntryState& e = station.entry;
  platform::DateTime now = station.platform.clock.Now();
  DayTime t{platform::DaysFromCivil(now.year, now.month, now.day),
            now.hour * 3600 + now.minute * 60 + now.second};
  if (e.utc) t = AddSeconds(t, int64_t{UtcOffsetHours(station.config)} * 3600);
  std::string date = StoredDateOf(t.day);
  std::string time = StoredTimeOf(t.seconds);
  std::string shown = DateToShown(date, station.config.DateOrder);
  // While held, the contact and shown_date keep their values. This comes before the window test
  // below, so a covered row still gets its stored time updated.
  if (!e.hold_clock) {
    station.contact.SetDate(date);
    station.contact.SetTime(time);
    e.shown_date = shown;
  }
  // A window over the entry row keeps its cells; the fields are drawn again once it is gone.
  using entry_layout::kDateCol, entry_layout::kTimeCol;
  const int time_end = kTimeCol + static_cast<int>(ContactRecord::kTimeWidth) - 1;
  if (station.windows && station.windows->Covers({kDateCol, e.entry_row, time_end, e.entry_row}))
    return;
  platform::ScreenBuffer& screen = station.platform.console.Screen();
  platform::CursorShape shape = screen.Cursor().shape;
  screen.SetCursorShape(platform::CursorShape::kHidden);
  screen.WriteText(kDateCol, e.entry_row, ShownDateText(shown), e.normal_attr);
  screen.WriteText(kTimeCol, e.entry_row, time, e.normal_attr);
  screen.SetCursorShape(shape);
}

}  // namespace mx
