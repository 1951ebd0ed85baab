/*
 * Holds the prefix table as one flat array and turns it to and from the file's record of 16-bit
 * entries. Decode fills the whole array, so ApplyStartupOverrides has to come after it, and an
 * Encode after that writes the two patched entries as well. CharIndex and IndexChar translate
 * between characters and columns, and KindOf tells what an entry leads to.
 */
#include "countries/assign_table.h"

#include <cassert>

#include "base/bytes.h"

namespace mx {

static constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

int CharIndex(char c) {
  if (c >= '0' && c <= '9') return c - '0' + 1;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 11;
  return 0;
}

char IndexChar(int index) {
  assert(index >= 1 && index <= kAssignColumns);
  return kAlphabet[index - 1];
}

EntryKind KindOf(int16_t e) {
  if (e >= kFirstContinuationRow && e <= kLastContinuationRow) return EntryKind::kContinuation;
  if (e >= kFirstChoiceRow && e <= kLastChoiceRow) return EntryKind::kChoiceList;
  // 200 is both the last choice row and the country base; it has already been taken as a choice
  // list above, so 201 is country 1.
  if (e > kCountryEntryBase && e <= kCountryEntryBase + kMaxTableCountry)
    return EntryKind::kCountry;
  return EntryKind::kUnassigned;
}

size_t AssignTable::Index(int row, int column) {
  assert(row >= 1 && row <= kAssignRows && column >= 1 && column <= kAssignColumns);
  return static_cast<size_t>(row - 1) * kAssignColumns + static_cast<size_t>(column - 1);
}

Status AssignTable::Decode(std::span<const uint8_t> bytes) {
  // Checked before anything is stored, so a refused record leaves the table as it was.
  if (bytes.size() != kAssignFileSize) {
    return Status::Error(StatusCode::kCorrupt, "ASSIGN.PBF is not one 14400-byte record");
  }
  for (size_t i = 0; i < entries_.size(); ++i) entries_[i] = GetI16(bytes, 2 * i);
  return Status::Ok();
}

std::array<uint8_t, kAssignFileSize> AssignTable::Encode() const {
  std::array<uint8_t, kAssignFileSize> out{};
  for (size_t i = 0; i < entries_.size(); ++i) PutI16(out, 2 * i, entries_[i]);
  return out;
}

void AssignTable::ApplyStartupOverrides() {
  SetEntry(kOverrideRow, CharIndex('1'), kCountryEntryBase + kOverrideCountryFor1);
  SetEntry(kOverrideRow, CharIndex('8'), kCountryEntryBase + kOverrideCountryFor8);
}

}  // namespace mx
