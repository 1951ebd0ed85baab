// A message box: a framed text of up to a few lines with a prompt or " Press any key to
// continue ", waiting for one key. The box sits with its top-left corner at column 30, row 10;
// it is 30 columns wide inside for long texts and narrower for short ones. The screen beneath
// is restored before it returns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"

namespace mx::platform {
class Console;
}

namespace mx::display {

class KeyWaiter;
struct Screen;

// Splits text into lines of at most width characters, breaking after blanks where it can and
// at every '\n' of the text.
std::vector<std::string> WordWrap(std::string_view text, int width);

// Shows the box and returns the key word typed (scan code * 256 + character). With
// prompt_flag the prompt is written on the row after the text and the cursor placed two
// columns after it; otherwise " Press any key to continue " is centred there, cursor hidden.
platform::KeyWord MessageBox(platform::Console& console, KeyWaiter& keys, std::string_view text,
                             bool prompt_flag, std::string_view prompt, std::string_view title);
// The same box on the screen's console; keys are read without idle work.
platform::KeyWord MessageBox(Screen& screen, std::string_view text, bool prompt_flag,
                             std::string_view prompt, std::string_view title);

// An operation that failed, said in a message box titled " ERROR ": what was not done and
// why ("The contact was not saved: write LOGS/MARANTIX.DAT: No space left on device.").
void ShowFailure(platform::Console& console, KeyWaiter& keys, std::string_view what,
                 std::string_view cause);
// The same over the screen's key wait (the console's when none is installed).
void ShowFailure(Screen& screen, std::string_view what, std::string_view cause);

}  // namespace mx::display
