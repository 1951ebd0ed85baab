/*
 * Sorts a key into an exit code or, with an empty result, a key left to the editor. The tests run
 * from scan codes that count whatever the character, through Tab and the keys without a character,
 * to three control letters compared as whole key words.
 */
#include "kit/key_filter.h"

namespace mx::display {

namespace {

// The keys that end an entry-row edit when typed with no character.
constexpr ExitKey kEntryExitSet[] = {
    kExitEsc,       kExitEnter,    kExitAltQ,     kExitAltW,  kExitAltE,  kExitAltR,
    kExitAltT,      kExitAltU,     kExitAltI,     kExitAltO,  kExitAltP,  kExitAltA,
    kExitAltS,      kExitAltD,     kExitAltF,     kExitAltG,  kExitAltL,  kExitAltZ,
    kExitAltX,      kExitAltC,     kExitAltB,     kExitAltN,  kExitAltM,  kExitF1,
    kExitF2,        kExitF3,       kExitF4,       kExitF5,    kExitF6,    kExitF7,
    kExitF8,        kExitF9,       kExitF10,      kExitUp,    kExitPgUp,  kExitDown,
    kExitPgDn,      kExitShiftF8,  kExitShiftF10, kExitAltF1, kExitAltF2, kExitCtrlLeft,
    kExitCtrlRight, kExitAltMinus, kExitAltEquals};

}  // namespace

// Looks at the scan code alone, so the caller must have checked that the character is 0: a plain
// letter shares its scan code with its Alt combination.
bool InEntryExitSet(int scan) {
  for (ExitKey k : kEntryExitSet)
    if (scan == k) return true;
  return false;
}

std::optional<int> EntryKeyFilter(platform::KeyWord key) {
  int scan = platform::ScanOf(key);
  int ch = platform::CharOf(key);
  if (EndsEveryEdit(scan)) return scan;
  // Both Tab keys have the same scan code; a character of 0 marks the shifted one.
  if (scan == kExitTab) return ch == 0 ? kExitShiftTab : kExitTab;
  if (ch == 0) {
    if (InEntryExitSet(scan)) return scan;
    return std::nullopt;
  }
  if (key == platform::CtrlKey('N')) return kExitCtrlN;
  if (key == platform::CtrlKey('A')) return kExitCtrlA;
  if (key == platform::CtrlKey('F')) return kExitCtrlF;
  return std::nullopt;
}

}  // namespace mx::display
