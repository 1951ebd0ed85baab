// Reading ADIF (.adi): an optional header ended by <EOH>, then records of fields
// <NAME:LENGTH[:TYPE]>DATA ended by <EOR>. Names are case-insensitive (kept here in upper
// case); LENGTH counts the bytes of DATA, which may hold anything, CR LF included. Text
// between fields is ignored. The reader never reads past the input: a length running past the
// end, a tag without '>', a bad length or fields after the last <EOR> fail with a message
// naming the byte offset.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"

namespace mx {

struct AdifField {
  std::string name;  // upper case
  std::string value;
};

struct AdifRecord {
  size_t offset = 0;  // byte offset of the record's first field in the file
  std::vector<AdifField> fields;
  // The value of a field, empty when absent.
  std::string Get(std::string_view name) const;
};

struct AdifFile {
  std::vector<AdifField> header;
  std::vector<AdifRecord> records;
};

Status ParseAdif(std::string_view text, AdifFile* out);

}  // namespace mx
