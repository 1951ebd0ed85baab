/*
 * Cuts words out of a spot line, converts its frequency word to digits and lays out the
 * fixed-width list text. SpotWord returns a view into the caller's text, so that text must outlive
 * the result.
 */
#include "packet/spot_text.h"

namespace mx {

std::string_view SpotWord(std::string_view text, int n) {
  size_t pos = 0;
  for (int i = 1; pos < text.size(); ++i) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (pos >= text.size()) break;
    size_t end = text.find(' ', pos);
    if (end == std::string_view::npos) end = text.size();
    if (i == n) return text.substr(pos, end - pos);
    pos = end;
  }
  return {};
}

std::optional<std::string> SpotFrequencyDigits(std::string_view word) {
  size_t point = word.find('.');
  std::string digits;
  if (point == 4) {
    digits = "0000";
  } else if (point == 5) {
    digits = "000";
  } else {
    return std::nullopt;
  }
  // "14025.0" becomes "00014025.000", and without the point "00014025000", which is 14025000 Hz.
  digits.append(word);
  digits.append("00");
  digits.erase(digits.find('.'), 1);
  // "7025." leaves 10 characters: the missing tens of hertz are zero.
  digits.resize(11, '0');
  // Only the first point was removed, so a second one among the 11 kept characters is refused here
  // like a letter.
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return digits;
}

namespace {
void AppendPadded(std::string& out, std::string_view text, size_t width) {
  out.append(text.substr(0, width));
  if (text.size() < width) out.append(width - text.size(), ' ');
}
}  // namespace

std::string SpotEntryText(std::string_view call, std::string_view freq_word, std::string_view time,
                          bool needed) {
  std::string out;
  AppendPadded(out, call, 15);
  out.push_back(' ');
  AppendPadded(out, freq_word, 11);
  out.push_back(' ');
  AppendPadded(out, time, 5);
  out.append(needed ? " NEED!" : " Have!");
  // The parts add up to 39 characters (15 + 1 + 11 + 1 + 5 + 6), so this adds one blank.
  out.resize(kSpotEntryWidth, ' ');
  return out;
}

}  // namespace mx
