/*
 * Small dialogs shared by the modules: a framed one-line question, a message, and a guard that
 * holds the clock display. AskText opens its window, runs the line editor and closes the window
 * before looking at how the editor ended. ClockDisplayHold works by scope, setting the hold when
 * constructed and lifting it when destroyed, so the station must outlive it.
 */
#include "modules/module_prompt.h"

#include "base/bytes.h"
#include "clock/id_timer.h"
#include "kit/exit_keys.h"
#include "kit/framed_window.h"
#include "kit/line_editor.h"
#include "kit/message_box.h"
#include "kit/screen.h"
#include "platform/console.h"
#include "station/station.h"

namespace mx {

std::optional<std::string> AskText(Station& station, std::string_view title,
                                   std::string_view question, size_t max_length, bool upper_case,
                                   std::string initial) {
  // Fits the longer of question and field. A 41-character question gives width 45, left 18 and
  // right 64, about the middle of 80 columns.
  const int width = std::max<int>(static_cast<int>(question.size()) + 4,
                                  static_cast<int>(std::min<size_t>(max_length, 40)) + 4);
  display::FrameSpec spec;
  spec.left = 40 - width / 2;
  spec.right = spec.left + width + 1;
  spec.top = 10;
  spec.bottom = 14;
  spec.title = std::string(title);
  spec.window_attr = spec.frame_attr = spec.title_attr = Attr(station, 0x1F, 0x0F);
  auto window = OpenFramedWindow(station, spec);
  if (!window) return std::nullopt;
  platform::Console& console = station.platform.console;
  console.Screen().WriteText(spec.left + 2, 11, question, spec.window_attr);
  display::LineSpec line;
  line.col = spec.left + 2;
  line.row = 13;
  line.width = static_cast<int>(std::min<size_t>(max_length, 40)) + 1;
  line.max_length = max_length;
  line.attr = Attr(station, 0x70, 0x70);
  line.upper_case = upper_case;
  // A suggested text is replaced as soon as the operator types.
  line.clear_on_first_char = !initial.empty();
  std::string text = std::move(initial);
  int key = display::EditLine(console, *station.wait_key, line, {}, text);
  CloseFramedWindow(window);
  // Enter on an empty field returns an empty string, not nullopt, so callers such as RunMerge test
  // for both.
  if (key != display::kExitEnter) return std::nullopt;
  return TrimRight(text);
}

ClockDisplayHold::ClockDisplayHold(Station& station)
    : station_(station), old_suspend_(station.entry.clock_suspend) {
  station.entry.clock_suspend = true;
  if (station.id_timer) station.id_timer->SetDisplaySuspended(true);
}

ClockDisplayHold::~ClockDisplayHold() {
  if (station_.id_timer) station_.id_timer->SetDisplaySuspended(false);
  // Restores the saved value instead of false, so a flag set before the hold stays set.
  station_.entry.clock_suspend = old_suspend_;
}

void TellOperator(Station& station, std::string_view text) {
  MessageBox(station, text, false, "", "");
}

}  // namespace mx
