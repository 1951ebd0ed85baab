// What a terminal's description (terminfo) says it can do, read without writing to it. Kept
// apart from the console because ncurses' term.h defines macros named like ordinary words.
#pragma once

namespace mx::platform {

// Whether terminals of this type can move the cursor to a row and column. A hard-copy or
// "dumb" terminal cannot: drawing a screen there only scrolls text. A type without a
// description answers true, so that opening the console names it as unknown.
bool TerminalCanAddressCursor(const char* type, int fd);

// Whether terminals of this type take xterm's request to report modified keys (XTMODKEYS,
// CSI > 4 ; 1 m): xterm and the emulators that call themselves xterm, and tmux, which passes
// the keys on when its extended-keys option allows. Others are not sent it, since an old
// parser could read its parameters as colours.
bool TerminalTakesModifyOtherKeys(const char* type);

}  // namespace mx::platform
