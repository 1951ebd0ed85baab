/*
 * Turns a call sign into a country number. LookupText reduces the call to a blank-padded text;
 * WalkCall then asks the exact-call table and, when that has no answer, steps through the
 * assignment table one character at a time, where an entry either ends the walk or names the next
 * row. ResolveSilent collapses the outcome to a number, and ChoiceListRow expands the row that a
 * choice-list outcome carries.
 */
#include "countries/call_walk.h"

#include "countries/country_record.h"

namespace mx {

namespace {

constexpr int kCallWidth = 11;
constexpr std::string_view kSingleCharPrefixes = "2BFGIMR";

struct SpecialSuffix {
  // Must be two characters long: it is compared with the first two of the call.
  const char* begins;
  char after_slash;
  const char* text;
};
// Island entities whose operators sign home-call/letter.
constexpr SpecialSuffix kSpecialSuffixes[] = {
    {"FR", 'G', "FR1G"}, {"FR", 'J', "FR1J"}, {"FR", 'E', "FR1E"},
    {"FR", 'T', "FR1T"}, {"SV", 'A', "SVA"},
};

// Looks only at the character right after the first slash: FR5AB/G gives FR1G. A slash at the very
// end yields a blank, which matches no entry, so the call comes back whole.
std::string SpecialOrWhole(std::string_view call, size_t slash) {
  char after = slash + 1 < call.size() ? call[slash + 1] : ' ';
  for (const SpecialSuffix& s : kSpecialSuffixes) {
    if (call.substr(0, 2) == s.begins && after == s.after_slash) return s.text;
  }
  return std::string(call);
}

}  // namespace

std::string LookupText(std::string_view call) {
  call = call.substr(0, kCallWidth);
  size_t slash = call.find('/');
  std::string text;
  if (slash == std::string_view::npos) {
    text = call;
  } else if (slash >= 2 && slash <= 4) {  // 1-based positions 3, 4, 5
    // VP9/K1ABC has its slash at index 3 and becomes VP9; F/K1ABC has it at index 1 and takes the
    // branch below.
    text = call.substr(0, slash);
  } else {
    text = SpecialOrWhole(call, slash);
  }
  text.resize(kCallWidth, ' ');
  return text;
}

int TextLength(std::string_view text) {
  size_t n = text.find(' ');
  if (n == std::string_view::npos) n = text.size();
  return static_cast<int>(n < kCallWidth ? n : kCallWidth);
}

Walk WalkCall(const AssignTable& table, const ExactCalls& exact, std::string_view call) {
  Walk w;
  w.text = LookupText(call);
  // Find gets the call itself, not the lookup text, so a listed call with a slash can match before
  // LookupText's cut matters.
  int listed = exact.Find(call.substr(0, kCallWidth));
  if (listed == 0) listed = exact.LongestPrefix(w.text);
  if (listed != 0) {
    w.kind = Walk::kCountry;
    w.value = listed;
    return w;
  }
  int n = TextLength(w.text);
  char first_of_call = call.empty() ? ' ' : call[0];
  if (!(n >= 2 || (n == 1 && kSingleCharPrefixes.find(first_of_call) != std::string_view::npos))) {
    w.kind = Walk::kTooShort;
    return w;
  }
  // n stays 1, so a continuation entry at this filled-in character still ends as too short.
  if (n == 1) w.text[1] = '3';  // a lone G is looked up as G3
  int row = CharIndex(w.text[0]);
  if (row == 0) return w;  // kNoIndex
  int pos = 2;
  bool first = true, second = false;
  for (;;) {
    int index = CharIndex(w.text[pos - 1]);
    if (index == 0) {
      w.kind = Walk::kNoIndex;
      return w;
    }
    int16_t entry = table.Entry(row, index);
    switch (KindOf(entry)) {
      case EntryKind::kCountry:
        w.kind = Walk::kCountry;
        w.value = entry - kCountryEntryBase;
        return w;
      case EntryKind::kChoiceList:
        w.kind = Walk::kChoiceList;
        w.value = entry;
        return w;
      case EntryKind::kUnassigned:
        w.kind = Walk::kUnassigned;
        return w;
      case EntryKind::kContinuation:
        // The first continuation needs a third character, the second a fourth, and a third one
        // ends as too short whatever the length, so pos never passes 4. With VP9, n is 3: one
        // continuation leads to the 9, another ends the walk.
        if (first && n > 2) {
          first = false;
          second = true;
        } else if (second && n > 3) {
          second = false;
        } else {
          w.kind = Walk::kTooShort;
          return w;
        }
        row = entry;
        ++pos;
        break;
    }
  }
}

int ResolveSilent(const AssignTable& table, const ExactCalls& exact, std::string_view call) {
  Walk w = WalkCall(table, exact, call);
  switch (w.kind) {
    case Walk::kCountry:
      return w.value;
    case Walk::kChoiceList:
    case Walk::kUnassigned:
      return kMaritimeCountry;  // the start value, left in place
    default:
      return 0;
  }
}

std::vector<int> ChoiceListRow(const AssignTable& table, int row) {
  std::vector<int> out;
  for (int col = 1; col <= kAssignColumns; ++col) {
    int16_t e = table.Entry(row, col);
    if (e == 0) break;
    out.push_back(e);
  }
  return out;
}

}  // namespace mx
