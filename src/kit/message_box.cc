/*
 * Sizes a box from its text, shows it, waits for one key and puts the cells and cursor back. The
 * forms that take a Screen choose a key waiter and pass on to those that take a console;
 * ShowFailure builds its sentence and ignores the key.
 */
#include "kit/message_box.h"

#include <algorithm>

#include "kit/console_keys.h"
#include "kit/framed_window.h"
#include "kit/screen.h"
#include "platform/console.h"
#include "windows/window_stack.h"

namespace mx::display {

// Splits at the first line break and calls itself on both halves. An empty piece gives no line, so
// two breaks in a row leave no blank row. The width must be at least 1, or the loop below would
// take nothing off the text.
std::vector<std::string> WordWrap(std::string_view text, int width) {
  std::vector<std::string> lines;
  size_t w = static_cast<size_t>(width);
  size_t end = text.find('\n');
  if (end != std::string_view::npos) {  // a line break of the text's own comes first
    lines = WordWrap(text.substr(0, end), width);
    for (std::string& line : WordWrap(text.substr(end + 1), width)) lines.push_back(line);
    return lines;
  }
  while (!text.empty()) {
    if (text.size() <= w) {
      lines.emplace_back(text);
      break;
    }
    // The search starts at index w, so a blank just after a full line counts: at width 5 "HELLO
    // WORLD" gives "HELLO" and "WORLD". With no blank, or one at index 0 alone, the line is cut at
    // w so that the loop advances.
    size_t cut = text.rfind(' ', w);  // the last blank that keeps the line within width
    size_t take = (cut == std::string_view::npos || cut == 0) ? w : cut;
    lines.emplace_back(text.substr(0, take));
    text.remove_prefix(take);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  return lines;
}

platform::KeyWord MessageBox(platform::Console& console, KeyWaiter& keys, std::string_view text,
                             bool prompt_flag, std::string_view prompt, std::string_view title) {
  constexpr int kLeft = 30, kTop = 10, kWrap = 30;
  int len = static_cast<int>(text.size());
  FrameSpec spec;
  spec.left = kLeft;
  spec.top = kTop;
  // A text of 20 gives right 52, that is 21 inside cells; longer ones get 31, one more than the
  // wrap width.
  spec.right = len < kWrap ? 32 + len : 62;
  // For 45 characters this is 12 + 1 + 1 = 14, leaving rows 11 to 13 for two text lines and the
  // prompt.
  spec.bottom = 12 + len / kWrap + (len % kWrap != 0 ? 1 : 0);
  spec.frame = FrameStyle::kDouble;
  spec.window_attr = 112;
  spec.frame_attr = 113;
  spec.title_attr = 116;
  spec.title = std::string(title);
  std::vector<std::string> lines = WordWrap(text, kWrap);
  // Wrapping at blanks can take a line more than the length alone suggests.
  spec.bottom = std::max(spec.bottom, kTop + static_cast<int>(lines.size()) + 2);
  // Open refuses a box that reaches below the screen; WriteAt drops the lines that then fall below
  // the box.
  if (spec.bottom > platform::kScreenRows) spec.bottom = platform::kScreenRows;
  platform::ScreenBuffer& screen = console.Screen();
  platform::CursorState cursor = screen.Cursor();
  auto box = FramedWindow::Open(screen, spec);
  if (!box) return 0;
  for (size_t i = 0; i < lines.size(); ++i)
    box->WriteAt(1, static_cast<int>(i) + 1, lines[i], spec.window_attr);
  int prompt_row = static_cast<int>(lines.size()) + 1;
  if (prompt_flag) {
    box->WriteAt(1, prompt_row, prompt, 116);
    // A prompt of 8 fills inside columns 1 to 8 and the cursor goes to 10, one blank further on.
    screen.SetCursor(box->ScreenCol(static_cast<int>(prompt.size()) + 2),
                     box->ScreenRow(prompt_row));
    screen.SetCursorShape(platform::CursorShape::kUnderline);
  } else {
    std::string_view any = " Press any key to continue ";
    int inside = spec.right - spec.left - 1;
    // With 31 cells inside and 27 characters the text starts at column 3. In a narrower box it
    // starts at 1 and WriteAt cuts it.
    int col = 1 + std::max(0, (inside - static_cast<int>(any.size())) / 2);
    box->WriteAt(col, prompt_row, any, 116);
    screen.SetCursorShape(platform::CursorShape::kHidden);
  }
  platform::KeyWord k = keys.WaitKey();
  box->Close();
  screen.SetCursor(cursor.col, cursor.row);
  screen.SetCursorShape(cursor.shape);
  return k;
}

platform::KeyWord MessageBox(Screen& screen, std::string_view text, bool prompt_flag,
                             std::string_view prompt, std::string_view title) {
  ConsoleKeyWaiter keys(screen.platform.console);
  return MessageBox(screen.platform.console, keys, text, prompt_flag, prompt, title);
}

void ShowFailure(platform::Console& console, KeyWaiter& keys, std::string_view what,
                 std::string_view cause) {
  std::string text = std::string(what) + ": " + std::string(cause);
  if (!text.empty() && text.back() != '.') text += '.';
  MessageBox(console, keys, text, false, "", " ERROR ");
}

void ShowFailure(Screen& screen, std::string_view what, std::string_view cause) {
  ConsoleKeyWaiter plain(screen.platform.console);
  ShowFailure(screen.platform.console, screen.wait_key ? *screen.wait_key : plain, what, cause);
}

}  // namespace mx::display
