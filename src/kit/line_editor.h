// The single-line text editor: edits a text of up to max_length characters in a window of
// width cells on one row, scrolling sideways when the text is longer than the window. Keys as
// in the field editor (Left, Right, Home, End, Ins, Del, Backspace; printable characters are
// typed), plus Ctrl-Left and Ctrl-Right by word. Enter ends with 28 and Esc with 1 unless the
// caller's filter ends the edit first.
#pragma once

#include <cstddef>
#include <string>

#include "kit/field_editor.h"

namespace mx::platform {
class Console;
}

namespace mx::display {

class KeyWaiter;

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

}  // namespace mx::display
