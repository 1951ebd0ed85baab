// Fuzz entry for the configuration record as the set-up program reads it: the input is a
// CONFIG.REC (shorter inputs are padded with zeros). Checked on every input, aborting on a
// broken invariant:
//  - re-encoding the decoded record gives back the same 435 bytes;
//  - every field can be shown, and its shown value checked, without reading past anything;
//  - when every field passes its check, applying every shown value changes no byte (what an
//    operator who only walks through the fields and saves would write);
//  - a field's refused value leaves the record as it was.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "config/config_record.h"
#include "setup/setup_fields.h"

namespace {

void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "setup fuzz: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + std::min(size, mx::kConfigRecordSize));
  bytes.resize(mx::kConfigRecordSize, 0);
  mx::SetupModel model;
  Require(mx::DecodeConfig(bytes, &model.config).ok(), "a 435-byte record did not decode");
  auto encoded = mx::EncodeConfig(model.config);
  Require(std::equal(encoded.begin(), encoded.end(), bytes.begin()), "re-encoding changed bytes");
  bool all_valid = !mx::FirstInvalidField(model).has_value();
  mx::SetupModel walked = model;
  for (const mx::SetupField& f : mx::SetupFields()) {
    std::string shown = f.get(walked);
    if (f.note) (void)f.note(walked);
    mx::SetupModel before = walked;
    std::string message = mx::ApplyField(f, walked, shown);
    if (!message.empty())
      Require(mx::EncodeConfig(walked.config) == mx::EncodeConfig(before.config) &&
                  walked.settings == before.settings,
              "a refused value changed the record");
  }
  if (all_valid)
    Require(mx::EncodeConfig(walked.config) == encoded, "walking a valid record changed bytes");
  return 0;
}
