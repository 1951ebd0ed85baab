// ADIF entity (DXCC) numbers of call signs, from the AD1C country file in CSV form (cty.csv:
// primary prefix, name, entity number, continent, CQ zone, ITU zone, latitude, longitude,
// offset, then the entity's prefixes and "=" exact calls, blank-separated, ended by ';').
// A call takes the entity of an exact-call entry, else of its longest matching prefix.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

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
  std::unordered_map<std::string, int> prefixes_;
  std::unordered_map<std::string, int> exact_;
  std::unordered_map<std::string, int> primary_;
  std::unordered_map<int, std::string> names_;
  size_t longest_ = 0;
};

}  // namespace mx
