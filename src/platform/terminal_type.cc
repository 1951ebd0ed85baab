/*
 * Answers two questions about a terminal type, one from its terminfo entry and one from its name
 * alone.
 */
#include "platform/terminal_type.h"

#include <ncursesw/curses.h>
#include <ncursesw/term.h>

#include <string_view>

namespace mx::platform {

bool TerminalCanAddressCursor(const char* type, int fd) {
  int found = 0;
  TERMINAL* before = cur_term;
  if (setupterm(type, fd, &found) != OK) return true;
  char cap[] = "cup";
  const char* cup = tigetstr(cap);
  bool can = cup != nullptr && cup != reinterpret_cast<char*>(-1) && *cup != '\0';
  // Puts back the caller's current terminal, then frees the one setupterm made.
  del_curterm(set_curterm(before));
  return can;
}

bool TerminalTakesModifyOtherKeys(const char* type) {
  std::string_view t = type != nullptr ? type : "";
  return t.starts_with("xterm") || t.starts_with("tmux");
}

}  // namespace mx::platform
