// dBase III files (.DBF) of the log: one field per contact field, in this layout:
//   header, 32 bytes: version 03h; date of the last update (year - 1900, month, day);
//     record count (uint32); header length (uint16) = 32 + 32 * fields + 1; record length
//     (uint16) = 1 + the field widths; 20 bytes of zeros;
//   one 32-byte descriptor per field: name (11 bytes, zero-filled), type ('C', 'N', 'D'),
//     4 zero bytes, width, decimals, 14 zero bytes; then the terminator 0Dh;
//   the records: a deletion flag (' ' live, '*' deleted), then each field's text, character
//     fields padded with blanks on the right, numbers on the left; then the end mark 1Ah.
// DATE is a dBase date YYYYMMDD (the log's two-digit year read through the century window).
// Reading accepts any field order and width, but exactly our field names and types.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/status.h"
#include "modules/adif_reader.h"

namespace mx {

class LogStore;
struct ContactRecord;

struct DbaseField {
  const char* name;
  char type;
  int width;
};
// The fields in the order written.
const std::vector<DbaseField>& DbaseFields();

// The whole file for contacts, dated year (full) / month / day.
std::vector<uint8_t> DbaseFileBytes(const std::vector<ContactRecord>& contacts, int year, int month,
                                    int day);

enum class DbaseFault { kNone, kFieldCount, kField, kDamaged };

// The live records of a file, as records of the ADIF names the contact mapping reads
// (offset: the record's byte offset). *fault tells a layout fault from a damaged file.
Status ReadDbase(std::span<const uint8_t> bytes, std::vector<AdifRecord>* out, DbaseFault* fault);

}  // namespace mx
