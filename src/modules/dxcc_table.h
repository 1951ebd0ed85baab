// ADIF entity (DXCC) numbers of call signs, from the AD1C country file in CSV form (cty.csv:
// primary prefix, name, entity number, continent, CQ zone, ITU zone, latitude, longitude,
// offset, then the entity's prefixes and "=" exact calls, blank-separated, ended by ';').
// A call takes the entity of an exact-call entry, else of its longest matching prefix.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/status.h"

namespace mx {

constexpr const char* kCtyCsvPath = "/usr/share/hamradio-files/cty.csv";

class DxccTable {
 public:
  // Lines that do not read are skipped; an empty table gives 0 for every call.
  void Parse(std::string_view csv);
  bool Empty() const { return prefixes_.empty() && exact_.empty(); }
  // The entity number of a call (0 when none matches). For a call with a prefix before a '/'
  // (VE3/W1ABC) the prefix decides.
  int EntityOfCall(std::string_view call) const;
  // The entity whose primary prefix (the first column) is prefix; 0 when none.
  int EntityOfPrimaryPrefix(std::string_view prefix) const;
  // The entity's name as the file writes it ("Fed. Rep. of Germany"); empty when unknown.
  std::string NameOf(int entity) const;

 private:
  // Looked up by string_view without making a string: the export asks once per contact.
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using TextMap = std::unordered_map<std::string, int, TextHash, std::equal_to<>>;
  TextMap prefixes_;
  TextMap exact_;
  TextMap primary_;
  std::unordered_map<int, std::string> names_;
  size_t longest_ = 0;
  // Which lengths of prefix (and of exact call) begin with each pair of first characters, a
  // bit per length (31: any longer), so most lengths of a call need no lookup at all.
  static uint32_t LengthBit(size_t n) { return uint32_t{1} << (n < 31 ? n : 31); }
  static size_t PairOf(std::string_view s) {
    return static_cast<size_t>(static_cast<unsigned char>(s[0])) << 8 |
           (s.size() > 1 ? static_cast<unsigned char>(s[1]) : 0);
  }
  bool MayHold(const std::vector<uint32_t>& lengths, std::string_view s) const {
    return !lengths.empty() && (lengths[PairOf(s)] & LengthBit(s.size())) != 0;
  }
  std::vector<uint32_t> prefix_lengths_, exact_lengths_;
};

}  // namespace mx
