/*
 * Turns the CSV text into hash maps, then answers lookups by call, primary prefix or entity number
 * from them. Parse also fills two tables of key lengths, which EntityOfCall consults to skip
 * lookups that cannot succeed. Parse adds to what the table already holds and clears nothing, and
 * keys are compared as written, with no case folding.
 */
#include "modules/dxcc_table.h"

#include <cstdlib>
#include <vector>

namespace mx {

namespace {

// The views point into s, so its text must outlive them. Empty pieces are kept ("a,,b" gives
// three), which keeps the column numbers fixed.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  size_t at = 0;
  while (true) {
    size_t e = s.find(sep, at);
    out.push_back(s.substr(at, e == std::string_view::npos ? std::string_view::npos : e - at));
    if (e == std::string_view::npos) return out;
    at = e + 1;
  }
}

// A prefix or exact call without its zone and other overrides: "(5)", "[8]", "<..>", "{..}",
// "~..~".
std::string Bare(std::string_view t) {
  std::string out;
  for (char c : t) {
    if (c == '(' || c == '[' || c == '<' || c == '{' || c == '~') break;
    out.push_back(c);
  }
  return out;
}

}  // namespace

void DxccTable::Parse(std::string_view csv) {
  for (std::string_view line : Split(csv, '\n')) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::vector<std::string_view> cols = Split(line, ',');
    if (cols.size() < 10 || cols[0].empty() || cols[0][0] == '*') continue;  // WAE-only entities
    int entity = std::atoi(std::string(cols[2]).c_str());
    if (entity <= 0) continue;
    // emplace leaves an existing key alone, here and in the maps below, so the first entry for a
    // key wins.
    primary_.emplace(std::string(cols[0]), entity);
    names_.emplace(entity, std::string(cols[1]));
    std::string_view list = cols[9];
    if (!list.empty() && list.back() == ';') list.remove_suffix(1);
    for (std::string_view item : Split(list, ' ')) {
      if (item.empty()) continue;
      bool exact = item[0] == '=';
      std::string key = Bare(exact ? item.substr(1) : item);
      if (key.empty()) continue;
      std::vector<uint32_t>& lengths = exact ? exact_lengths_ : prefix_lengths_;
      if (lengths.empty()) lengths.assign(size_t{1} << 16, 0);
      // Must go along with every insertion, or MayHold would hide the key. "VE3" sets bit 3 at
      // index 0x5645 ('V', 'E').
      lengths[PairOf(key)] |= LengthBit(key.size());
      if (exact) {
        exact_.emplace(key, entity);
      } else {
        prefixes_.emplace(key, entity);
        if (key.size() > longest_) longest_ = key.size();
      }
    }
  }
}

int DxccTable::EntityOfCall(std::string_view call) const {
  while (!call.empty() && call.back() == ' ') call.remove_suffix(1);
  if (call.empty()) return 0;
  // The whole call is tried before the split, so an exact entry may itself contain a '/'.
  if (MayHold(exact_lengths_, call))
    if (auto it = exact_.find(call); it != exact_.end()) return it->second;
  size_t slash = call.find('/');
  std::string_view body = call;
  if (slash != std::string_view::npos) {
    std::string_view before = call.substr(0, slash), after = call.substr(slash + 1);
    // The shorter part is the location (VE3/W1ABC, W1ABC/VE3), except for the operating
    // suffixes (/P, /M, /QRP, a single digit ...), which leave the home call deciding.
    static constexpr std::string_view kSuffixes[] = {"P", "M", "MM", "AM", "QRP", "A", "B", "R"};
    bool suffix = after.size() == 1 && after[0] >= '0' && after[0] <= '9';
    for (std::string_view s : kSuffixes) suffix = suffix || after == s;
    // W1ABC/7 keeps W1ABC, because a lone digit counts as a suffix; parts of equal length also
    // choose the first.
    body = before.size() <= after.size() || suffix ? before : after;
  }
  // Going from long to short makes the first hit the longest matching prefix.
  for (size_t n = std::min(body.size(), longest_); n > 0; --n) {
    std::string_view prefix = body.substr(0, n);
    if (!MayHold(prefix_lengths_, prefix)) continue;
    if (auto it = prefixes_.find(prefix); it != prefixes_.end()) return it->second;
  }
  return 0;
}

int DxccTable::EntityOfPrimaryPrefix(std::string_view prefix) const {
  auto it = primary_.find(std::string(prefix));
  return it == primary_.end() ? 0 : it->second;
}

std::string DxccTable::NameOf(int entity) const {
  auto it = names_.find(entity);
  return it == names_.end() ? std::string() : it->second;
}

}  // namespace mx
