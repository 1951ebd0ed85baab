// The exit codes of the kit's editors and lists (field editor, line editor, pick list, the
// entry row's key filter): the BIOS scan code of the key that ended the edit, except the four
// keys the entry row's filter tells apart by their character (Shift-Tab, Ctrl-N, Ctrl-A,
// Ctrl-F), which get codes no scan code of the set uses. Enter and Esc end every edit.
#pragma once

namespace mx::display {

enum ExitKey : int {
  kExitEsc = 1,
  kExitTab = 15,
  kExitAltQ = 16,
  kExitAltW = 17,
  kExitAltE = 18,
  kExitAltR = 19,
  kExitAltT = 20,
  kExitAltU = 22,
  kExitAltI = 23,
  kExitAltO = 24,
  kExitAltP = 25,
  kExitEnter = 28,
  kExitAltA = 30,
  kExitAltS = 31,
  kExitAltD = 32,
  kExitAltF = 33,
  kExitAltG = 34,
  kExitAltL = 38,
  kExitAltZ = 44,
  kExitAltX = 45,
  kExitAltC = 46,
  kExitAltB = 48,
  kExitAltN = 49,
  kExitAltM = 50,
  kExitF1 = 59,
  kExitF2 = 60,
  kExitF3 = 61,
  kExitF4 = 62,
  kExitF5 = 63,
  kExitF6 = 64,
  kExitF7 = 65,
  kExitF8 = 66,
  kExitF9 = 67,
  kExitF10 = 68,
  kExitUp = 72,
  kExitPgUp = 73,
  kExitDown = 80,
  kExitPgDn = 81,
  kExitShiftF8 = 91,
  kExitShiftF10 = 93,
  kExitCtrlN = 97,
  kExitCtrlA = 98,
  kExitCtrlF = 99,
  kExitAltF1 = 104,
  kExitAltF2 = 105,
  kExitCtrlLeft = 115,
  kExitCtrlRight = 116,
  kExitAltMinus = 130,
  kExitAltEquals = 131,
  kExitShiftTab = 150,
};

// Enter and Esc end every edit, whatever character their key word carries.
constexpr bool EndsEveryEdit(int scan) {
  return scan == kExitEnter || scan == kExitEsc;
}

}  // namespace mx::display
