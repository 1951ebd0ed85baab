/*
 * Works out sizes and texts for a terminal that may be smaller than the screen. A found size is
 * raised to a target, written as a resize sequence, and later compared with the current size to
 * decide on putting it back. Nothing here keeps state or touches the terminal, so the caller must
 * send the sequence and remember both sizes.
 */
#include "platform/terminal_size.h"

#include <algorithm>

#include "platform/screen_buffer.h"

namespace mx::platform {
namespace {

// Breaks text between words into lines of at most width characters (a word longer than
// width is cut).
void WrapWords(const std::string& text, size_t width, std::vector<std::string>& lines) {
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    std::string word = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    // The 1 counts the joining space: at width 20, "Marantix needs a" (16) plus "terminal" makes
    // 25, so a new line starts.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
}

std::string SizeText(TermSize size) {
  return std::to_string(size.cols) + " x " + std::to_string(size.rows);
}

}  // namespace

bool TermSize::Fits() const {
  return cols >= kScreenCols && rows >= kScreenRows;
}

// Each side grows on its own: 100 x 20 becomes 100 x 25.
TermSize GrownToScreen(TermSize found) {
  return {std::max(found.cols, kScreenCols), std::max(found.rows, kScreenRows)};
}

// The sequence takes rows before columns.
std::string ResizeRequest(TermSize size) {
  return "\x1b[8;" + std::to_string(size.rows) + ";" + std::to_string(size.cols) + "t";
}

// A third size means the terminal was resized again since, and that size is kept.
bool ShouldRestoreSize(TermSize found, TermSize asked, TermSize now) {
  return now == asked || now == found;
}

// Lines short enough to stay whole on an 80-column terminal after the program's name.
std::string TooSmallRefusal(TermSize size) {
  return "Marantix needs a terminal of at least 80 x 25; this one is " + SizeText(size) +
         "\nand did not grow when asked. Make the window at least 80 columns wide and\n"
         "25 rows high (drag its edge, or start the terminal as xterm -geometry 80x25,\n"
         "gnome-terminal --geometry=80x25, or in a tmux pane of that size) and start\n"
         "the program again.";
}

std::vector<std::string> SmallNoticeLines(TermSize size) {
  std::string need = "Marantix needs a terminal of at least 80 x 25;";
  std::string have = "this one is " + SizeText(size);
  // A negative column count would become a huge size_t and stop the wrapping.
  size_t width = static_cast<size_t>(std::max(size.cols, 1));
  std::vector<std::string> lines;
  // For 60 x 20 the texts are 46 and 19 characters, 66 joined, so they are wrapped separately.
  if (need.size() + 1 + have.size() <= width) {
    lines.push_back(need + " " + have);
  } else {
    WrapWords(need, width, lines);
    WrapWords(have, width, lines);
  }
  return lines;
}

}  // namespace mx::platform
