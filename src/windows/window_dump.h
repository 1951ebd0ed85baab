// Text dumps of the compiled windows, for the marantix-windows tool and the tests: a window as
// drawn on an empty screen (blanks in attribute 07), one line per row of its box.
#pragma once

#include <string>

namespace mx::display {

// Window N's rows in UTF-8 (marker cells show as blanks); with attrs, each row is followed by
// " |" and the attribute of every cell in hex. Empty for an unused or unknown number.
std::string DumpWindow(int number, bool attrs);
// One line per number: number, name and box "(L,T)-(R,B)", or "unused".
std::string ListWindows();

}  // namespace mx::display
