// The exact-call table of EXACT.PBF: what cty.dat says that the four-character prefix table
// cannot. Its calls are stations with an entity of their own (a DXpedition, a headquarters
// station, a special-event call); its prefixes are those longer than four characters
// (PP0ZF, VK9FC). Resolution looks the whole call up among the calls, then the longest of
// the prefixes that begins the call's lookup text, before it walks the prefix table
// (call_walk.h).
//
// File: 16-byte records without a header: a length byte (1..11), the text in 11 characters
// (upper case, blank-padded), its kind (0 a call, 1 a prefix), one byte not interpreted
// (written 0), the country number as a little-endian 16-bit integer (1 to kMaxTableCountry).
// The calls come first, then the prefixes, each in ascending byte order. marantix-countries
// writes it beside COUNTRY.PBF and ASSIGN.PBF; a station without one resolves by the prefix
// table alone.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"

namespace mx::platform {
class FileSystem;
}

namespace mx {

constexpr const char* kExactCallFileName = "EXACT.PBF";
constexpr size_t kExactCallRecordSize = 16;
constexpr size_t kExactCallWidth = 11;

class ExactCalls {
 public:
  struct Entry {
    std::string text;  // upper case, no blanks
    int country = 0;
    bool prefix = false;
  };

  // Texts outside the width or the alphabet (A-Z, 0-9, "/") and numbers outside
  // 1..kMaxTableCountry are left out; a text given twice keeps its first number.
  void Assign(std::vector<Entry> entries);
  // Fails with kCorrupt (naming the record) for a size that is not a whole number of records,
  // a length outside 1..11, a character outside the alphabet, a kind other than 0 or 1, a
  // number outside 1..kMaxTableCountry, or records out of order.
  Status Decode(std::span<const uint8_t> bytes);
  std::vector<uint8_t> Encode() const;

  // The country of a call listed whole (trailing blanks ignored), or 0.
  int Find(std::string_view call) const;
  // The country of the longest listed prefix that begins text (trailing blanks ignored), or 0.
  int LongestPrefix(std::string_view text) const;
  size_t size() const { return entries_.size(); }
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  int Lookup(std::string_view text, bool prefix) const;
  std::vector<Entry> entries_;  // calls, then prefixes, each ascending
};

// The table in the file at path (EXACT.PBF): an empty table when the file is missing; a file
// that cannot be read or decoded returns its status.
Status ReadExactCalls(platform::FileSystem& fs, const std::string& path, ExactCalls* out);

}  // namespace mx
