// The single-line text editor: edits a text of up to max_length characters in a window of
// width cells on one row, scrolling sideways when the text is longer than the window. Keys as
// in the field editor (Left, Right, Home, End, Ins, Del, Backspace; printable characters are
// typed), plus Ctrl-Left and Ctrl-Right by word. Enter ends with kExitEnter and Esc with
// kExitEsc unless the caller's filter ends the edit first.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "kit/field_editor.h"

namespace mx::platform {
class Console;
}

namespace mx::display {

class KeyWaiter;
struct Screen;

struct LineSpec {
  int col = 1, row = 1;
  int width = 20;          // visible cells
  size_t max_length = 80;  // characters the text may hold
  uint8_t attr = 0x70;
  bool clear_on_first_char = false;  // a printable first key replaces the text
  bool upper_case = false;           // letters are stored as capitals
};

// The filter may be empty (Enter and Esc alone end the edit). The text keeps no padding.
int EditLine(platform::Console& console, KeyWaiter& keys, const LineSpec& spec,
             const KeyFilter& filter, std::string& text);

// Edits a text of up to width characters at (col, row) of a window shown by the caller, through
// the screen's key wait, in black on white; the text (trailing blanks removed) on Enter,
// nothing on Esc. A printable first key replaces the initial text.
std::optional<std::string> EditInWindow(Screen& screen, int col, int row, size_t width,
                                        std::string initial, bool upper_case);

}  // namespace mx::display
