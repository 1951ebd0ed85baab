// Fuzz entry for the ADIF reader (libFuzzer's LLVMFuzzerTestOneInput; the unit tests run it
// over seeded inputs). Checked on every input:
//  - the reader never reads past the input and either fails with a message or gives records;
//  - each record written back field by field reads back the same;
//  - each record the contact mapping accepts, exported and read again, gives the same contact,
//    and each one it refuses has a reason.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "modules/adif_reader.h"
#include "modules/contact_adif.h"

namespace {

void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "ADIF fuzz invariant broken: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mx;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  AdifFile file;
  Status s = ParseAdif(text, &file);
  if (!s.ok()) {
    Require(!s.message().empty(), "a failure without a message");
    return 0;
  }
  for (const AdifRecord& r : file.records) {
    std::string again;
    for (const AdifField& f : r.fields) again += AdifFieldText(f.name, f.value);
    AdifFile back;
    Require(ParseAdif(again + "<EOR>", &back).ok() && back.records.size() == 1,
            "a record written back does not read");
    Require(back.records[0].fields.size() == r.fields.size(), "fields lost on writing back");
    for (size_t i = 0; i < r.fields.size(); ++i)
      Require(back.records[0].fields[i].name == r.fields[i].name &&
                  back.records[0].fields[i].value == r.fields[i].value,
              "a field changed on writing back");
    ContactRecord c;
    std::string reason;
    AdifReadRules rules;
    rules.am_allowed = size % 2 == 1;
    if (!ContactFromAdif(r, rules, &c, &reason)) {
      Require(!reason.empty(), "a refusal without a reason");
      continue;
    }
    AdifFile exported;
    Require(ParseAdif(AdifRecordText(c, 291, "USA"), &exported).ok(), "an export does not read");
    ContactRecord c2;
    Require(ContactFromAdif(exported.records.at(0), rules, &c2, &reason), "an export is refused");
    Require(c2 == c, "an exported contact reads back different");
  }
  return 0;
}
