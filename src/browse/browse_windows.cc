/*
 * Draws the browser's frame and runs its two small dialogs. OpenBrowserWindow hands its window to
 * the caller, while ShowBrowserHelp and SelectKey open, use and close their own before returning.
 * Both dialogs note the cursor state after opening and put it back after closing. If a window
 * cannot be opened, the help returns without waiting for a key and SelectKey answers 0, the same
 * as when the question is left.
 */
#include "browse/browse_windows.h"

#include <string_view>

#include "kit/exit_keys.h"
#include "kit/field_editor.h"
#include "kit/framed_window.h"
#include "platform/console.h"
#include "station/station.h"
#include "windows/window_stack.h"

namespace mx {
namespace {

constexpr uint8_t kKeyNameAttr = 0x1B, kKeyTextAttr = 0x1E, kLineAttr = 0x17;

// One piece of the key summary. The column is a screen column, not one inside the window, and
// key_name picks between the two text attributes.
struct SummaryText {
  int col;
  std::string_view text;
  bool key_name;
};

// Rows 23 and 24 of the full-screen window: key names and what they do.
constexpr SummaryText kSummary[2][8] = {
    {{2, "PageDn", true},
     {9, "- next group", false},
     {24, "End", true},
     {28, "- Last  Record", false},
     {46, "Enter", true},
     {52, "- Edit Record", false},
     {68, "\x18", true},
     {70, "- Up", false}},
    {{2, "PageUp", true},
     {9, "- prev group", false},
     {24, "Home", true},
     {28, "- First Record", false},
     {46, "ESC", true},
     {52, "- EXIT", false},
     {68, "\x19", true},
     {70, "- Dn", false}},
};

// ShowBrowserHelp puts entry i on window row i + 1, so these fill rows 1 to 11 and leave row 12
// blank above the prompt on row 13. The blank after \x18 and \x19 also ends the hex escape; a hex
// digit there would be read as part of it.
constexpr std::string_view kHelpLines[] = {
    "Enter  - Edit Record",        "PageUp - Previous Page",      "PageDn - Next Page",
    "End    - Go to Last  Record", "Home   - Go to First Record", "\x18      - Up one line",
    "\x19      - Down one line",   "ALT-D  - DELETE highlighted", "         record",
    "ALT-K  - Change Index",       "ESC    - Exit Browser",
};

// Entry i names key i + 1. The digit typed in SelectKey is returned as the key number, so the
// order here and the range accepted there have to agree.
constexpr std::string_view kKeyTitles[] = {"Key 1 : Callsign + Date", "Key 2 : Country",
                                           "Key 3 : Date + Time"};

}  // namespace

std::optional<display::FramedWindow> OpenBrowserWindow(Station& station) {
  display::FrameSpec spec;
  spec.frame = display::FrameStyle::kSingle;
  spec.window_attr = 0x1F;
  spec.frame_attr = 0x17;
  spec.title_attr = 0x1E;
  spec.title = " Database Browser ";
  std::optional<display::FramedWindow> w = OpenFramedWindow(station, spec);
  if (!w) return w;
  platform::ScreenBuffer& screen = station.platform.console.Screen();
  // The line on row 22 takes its own characters at columns 1 and 80, where it meets the sides of
  // the frame.
  screen.Put(1, 22, {0xC3, kLineAttr});
  for (int col = 2; col <= 79; ++col) screen.Put(col, 22, {0xC4, kLineAttr});
  screen.Put(80, 22, {0xB4, kLineAttr});
  for (int r = 0; r < 2; ++r)
    for (const SummaryText& t : kSummary[r])
      screen.WriteText(t.col, 23 + r, t.text, t.key_name ? kKeyNameAttr : kKeyTextAttr);
  return w;
}

void ShowBrowserHelp(Station& station, display::KeyWaiter& keys) {
  display::FrameSpec spec{
      25, 8, 55, 22, display::FrameStyle::kSingle, true, true, 0x30, 0x31, 0x31, " Browser Help "};
  std::optional<display::FramedWindow> w = OpenFramedWindow(station, spec);
  if (!w) return;
  for (size_t i = 0; i < std::size(kHelpLines); ++i)
    w->WriteAt(2, static_cast<int>(i) + 1, kHelpLines[i], 0x30);
  w->WriteAt(3, 13, "Press any key to continue", 0x34);
  platform::ScreenBuffer& screen = station.platform.console.Screen();
  platform::CursorState cursor = screen.Cursor();
  // Only the shape is changed here, so only the shape is put back; SelectKey restores the position
  // as well.
  screen.SetCursorShape(platform::CursorShape::kHidden);
  keys.WaitKey();
  CloseFramedWindow(w);
  screen.SetCursorShape(cursor.shape);
}

int SelectKey(Station& station, display::KeyWaiter& keys) {
  display::FrameSpec spec{
      28, 10, 53, 16, display::FrameStyle::kSingle, true, true, 0x70, 0x70, 0x74, " KEY SELECT "};
  std::optional<display::FramedWindow> w = OpenFramedWindow(station, spec);
  if (!w) return 0;
  for (size_t i = 0; i < std::size(kKeyTitles); ++i)
    w->WriteAt(2, static_cast<int>(i) + 1, kKeyTitles[i], 0x70);
  constexpr std::string_view kPrompt = "Select Key  ";
  w->WriteAt(2, 5, kPrompt, 0x71);
  // The prompt is 12 characters long, so the answer field starts at window column 2 + 12 = 14,
  // converted to screen coordinates for the editor.
  display::FieldSpec field{w->ScreenCol(2 + static_cast<int>(kPrompt.size())),
                           w->ScreenRow(5),
                           "&",
                           0x1F,
                           0x1F,
                           display::EditMode::kTypeOver,
                           {}};
  // Keys that end every edit give their scan code, which EditPictureField hands back as its
  // result; for other keys the filter gives no value.
  display::KeyFilter filter = [](platform::KeyWord k) -> std::optional<int> {
    int scan = platform::ScanOf(k);
    if (display::EndsEveryEdit(scan)) return scan;
    return std::nullopt;
  };
  platform::ScreenBuffer& screen = station.platform.console.Screen();
  platform::CursorState cursor = screen.Cursor();
  int chosen = 0;
  // The text lives across the rounds, so after a wrong answer the field opens again with what was
  // typed. A result of 1 leaves the question with chosen still 0.
  for (std::string text = " ";;) {
    if (display::EditPictureField(station.platform.console, keys, field, filter, text) == 1) break;
    if (text[0] >= '1' && text[0] <= '3') {
      chosen = text[0] - '0';
      break;
    }
    station.platform.console.Bell();  // only 1, 2 or 3 answers
  }
  CloseFramedWindow(w);
  screen.SetCursor(cursor.col, cursor.row);
  screen.SetCursorShape(cursor.shape);
  return chosen;
}

}  // namespace mx
