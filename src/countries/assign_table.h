// The prefix assignment table of ASSIGN.PBF: 200 rows of 36 signed 16-bit entries, one
// 14,400-byte record, held whole in memory. Columns are the character index of a call-sign
// character in "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"; rows 1..36 are the first-character
// rows, 37..124 continuation rows, 125..200 choice lists. What a row is follows only from the
// entry that leads to it. Any value outside the four entry kinds counts as unassigned.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "base/status.h"

namespace mx {

constexpr const char* kAssignFileName = "ASSIGN.PBF";
constexpr int kAssignRows = 200;
constexpr int kAssignColumns = 36;
constexpr size_t kAssignFileSize = 2 * kAssignRows * kAssignColumns;  // 14,400
constexpr int kFirstContinuationRow = 37;
constexpr int kLastContinuationRow = 124;
constexpr int kFirstChoiceRow = 125;
constexpr int kLastChoiceRow = 200;
constexpr int kCountryEntryBase = 200;  // a country entry is 200 + country number
constexpr int kMaxTableCountry = 900 - kCountryEntryBase;  // the highest a country entry names
constexpr int kMaxChoosable = 10;                          // what the Select One list can show

enum class EntryKind { kUnassigned, kContinuation, kChoiceList, kCountry };

// 1..36, or 0 for a character outside the table's alphabet (blank, '/', lower case ...).
int CharIndex(char c);
// The character of index 1..36.
char IndexChar(int index);

// Kind of an entry value; values outside the four kinds are kUnassigned.
EntryKind KindOf(int16_t entry);

class AssignTable {
 public:
  AssignTable() { entries_.fill(0); }

  // row 1..200, column 1..36 (asserted).
  int16_t Entry(int row, int column) const { return entries_[Index(row, column)]; }
  void SetEntry(int row, int column, int16_t v) { entries_[Index(row, column)] = v; }

  // Decodes the record; fails with kCorrupt unless exactly 14,400 bytes are given.
  Status Decode(std::span<const uint8_t> bytes);
  std::array<uint8_t, kAssignFileSize> Encode() const;

  // The two entries start-up patches in memory: in row 78, "1" resolves to country 386 and
  // "8" to country 312.
  void ApplyStartupOverrides();

  bool operator==(const AssignTable&) const = default;

 private:
  static size_t Index(int row, int column);
  std::array<int16_t, kAssignRows * kAssignColumns> entries_;
};

// The overridden row and its fixed results.
constexpr int kOverrideRow = 78;
constexpr int kOverrideCountryFor1 = 386;
constexpr int kOverrideCountryFor8 = 312;

}  // namespace mx
