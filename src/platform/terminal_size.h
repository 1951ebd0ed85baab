// The terminal's size against the 80 x 25 screen. A terminal found too small is asked to grow
// with xterm's window-size request (CSI 8 ; rows ; cols t, honoured by xterm, VTE terminals,
// Konsole, iTerm2 and others; ignored as an unknown sequence elsewhere) and put back to its old
// size at exit. These are the pure parts: the requests, the restore rule and the texts.
#pragma once

#include <string>
#include <vector>

namespace mx::platform {

struct TermSize {
  int cols = 0, rows = 0;
  bool operator==(const TermSize&) const = default;
  // Whether the 80 x 25 screen fits.
  bool Fits() const;
};

// The size to ask for: each dimension at least the screen's, never smaller than found.
TermSize GrownToScreen(TermSize found);
// xterm's window-size request for size.
std::string ResizeRequest(TermSize size);
// Whether the size found at start is to be asked for again at exit, after a request for
// asked: when the terminal is at the asked size, or still at the one found (a late answer may
// yet come). A size the operator chose since is left alone.
bool ShouldRestoreSize(TermSize found, TermSize asked, TermSize now);

// The refusal when the terminal stays too small after the request: the size it has and how to
// get 80 x 25.
std::string TooSmallRefusal(TermSize size);
// The notice drawn while a running program's terminal is too small: one line when it fits in
// size.cols, else its halves broken between words.
std::vector<std::string> SmallNoticeLines(TermSize size);

}  // namespace mx::platform
