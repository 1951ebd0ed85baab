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
    AdifContact c;
    std::string reason;
    AdifReadRules rules;
    if (!ContactFromAdif(r, rules, &c, &reason)) {
      Require(!reason.empty(), "a refusal without a reason");
      continue;
    }
    AdifFile exported;
    Require(ParseAdif(AdifRecordText(c.contact, {291, "USA", "K1XYZ", "FN31PR"}), &exported).ok(),
            "an export does not read");
    AdifContact c2;
    Require(ContactFromAdif(exported.records.at(0), rules, &c2, &reason), "an export is refused");
    Require(c2.contact == c.contact, "an exported contact reads back different");
    Require(c2.confirms == c.contact.QslReceived().starts_with("Y"),
            "an export confirms otherwise");
  }
  return 0;
}
