/*
 * Edits one line in a loop: scroll, draw, wait for a key, act on it. The work is done on a copy in
 * LineState, which is written back to the caller's string however the edit ends, Esc included, so
 * callers must look at the exit code. The insert state belongs to the console and carries over
 * from one edit to the next.
 */
#include "kit/line_editor.h"

#include <algorithm>

#include "base/bytes.h"
#include "kit/exit_keys.h"
#include "kit/screen.h"
#include "platform/console.h"
#include "windows/window_stack.h"

namespace mx::display {
namespace {

namespace key = platform::key;

// The cursor runs from 0 to text.size(), the latter being the place after the last character.
// After Scroll it lies within the width cells that begin at first.
struct LineState {
  std::string text;
  size_t cursor = 0, first = 0;  // cursor index; index of the first character shown

  void Scroll(int width) {
    size_t w = static_cast<size_t>(width);
    if (cursor < first) first = cursor;
    // With width 20 and first 0, a cursor at 20 moves first to 1, so characters 1 to 20 show.
    if (cursor >= first + w) first = cursor - w + 1;
  }
};

// Passes the blanks before the cursor, then the word before them: in "AB CD" from 5 to 3, and from
// 3 to 0.
size_t WordLeft(const std::string& t, size_t i) {
  while (i > 0 && t[i - 1] == ' ') --i;
  while (i > 0 && t[i - 1] != ' ') --i;
  return i;
}

// Leaves the current word and the blanks after it; from the last word it lands at the end of the
// text.
size_t WordRight(const std::string& t, size_t i) {
  while (i < t.size() && t[i] != ' ') ++i;
  while (i < t.size() && t[i] == ' ') ++i;
  return i;
}

void Draw(platform::ScreenBuffer& screen, const LineSpec& spec, const LineState& s) {
  std::string shown = s.text.substr(std::min(s.first, s.text.size()));
  // Padding to the full width wipes cells left over from a longer text.
  shown.resize(static_cast<size_t>(spec.width), ' ');
  screen.WriteText(spec.col, spec.row, shown, spec.attr);
  screen.SetCursor(spec.col + static_cast<int>(s.cursor - s.first), spec.row);
}

void HandleKey(platform::Console& console, const LineSpec& spec, LineState& s, platform::KeyWord k,
               bool first) {
  uint8_t ch = platform::CharOf(k);
  if (ch >= 32 && ch != 127) {
    if (first && spec.clear_on_first_char) {
      s.text.clear();
      // The cursor must go back with the text, since inserting beyond the end of a string throws.
      // Clearing before the length test also lets the key into a text that was full.
      s.cursor = 0;
    }
    if (spec.upper_case && ch >= 'a' && ch <= 'z') ch = static_cast<uint8_t>(ch - 32);
    // At the end there is nothing to overwrite, so the character is appended in either mode.
    // Overwriting inside a full text still works, as the length stays the same.
    bool insert = console.InsertState() || s.cursor >= s.text.size();
    if (insert && s.text.size() >= spec.max_length) return;  // full: the character is refused
    if (insert)
      s.text.insert(s.cursor, 1, static_cast<char>(ch));
    else
      s.text[s.cursor] = static_cast<char>(ch);
    ++s.cursor;
    return;
  }
  switch (k) {
    case key::kLeft:
      if (s.cursor > 0) --s.cursor;
      break;
    case key::kRight:
      if (s.cursor < s.text.size()) ++s.cursor;
      break;
    case key::kHome:
      s.cursor = 0;
      break;
    case key::kEnd:
      s.cursor = s.text.size();
      break;
    case key::kCtrlLeft:
      s.cursor = WordLeft(s.text, s.cursor);
      break;
    case key::kCtrlRight:
      s.cursor = WordRight(s.text, s.cursor);
      break;
    case key::kIns:
      console.SetInsertState(!console.InsertState());
      break;
    case key::kDel:
      if (s.cursor < s.text.size()) s.text.erase(s.cursor, 1);
      break;
    case key::kBackspace:
      if (s.cursor > 0) s.text.erase(--s.cursor, 1);
      break;
    default:
      break;
  }
}

}  // namespace

int EditLine(platform::Console& console, KeyWaiter& keys, const LineSpec& spec,
             const KeyFilter& filter, std::string& text) {
  LineState s;
  s.text = text.substr(0, spec.max_length);
  s.cursor = s.text.size();
  platform::ScreenBuffer& screen = console.Screen();
  screen.SetCursorShape(platform::CursorShape::kUnderline);
  bool first = true;
  int exit_code = 0;
  for (;;) {
    s.Scroll(spec.width);
    Draw(screen, spec, s);
    platform::KeyWord k = keys.WaitKey();
    // Asked first, so the caller's filter can give its own code even for keys that end every edit.
    if (filter) {
      if (auto code = filter(k)) {
        exit_code = *code;
        break;
      }
    }
    int scan = platform::ScanOf(k);
    if (EndsEveryEdit(scan)) {
      exit_code = scan;
      break;
    }
    HandleKey(console, spec, s, k, first);
    // Whatever the first key was, an arrow included, later typing no longer replaces the text.
    first = false;
  }
  text = s.text;
  return exit_code;
}

std::optional<std::string> EditInWindow(Screen& screen, int col, int row, size_t width,
                                        std::string initial, bool upper_case) {
  LineSpec spec;
  // The extra cell holds the cursor after the last character: a full text of 10 in 11 cells does
  // not scroll.
  spec.col = col, spec.row = row, spec.width = static_cast<int>(width) + 1;
  spec.max_length = width, spec.upper_case = upper_case, spec.clear_on_first_char = true;
  spec.attr = Attr(screen, 0x70, 0x70);
  int key = EditLine(screen.platform.console, *screen.wait_key, spec, {}, initial);
  if (key != kExitEnter) return std::nullopt;
  return TrimRight(initial);
}

}  // namespace mx::display
