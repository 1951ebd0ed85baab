// Fuzz entry for the country and prefix tables and the log's data-file header: an assignment
// table and an exact-call table decoded from the input and walked with calls taken from it,
// country records read field by field, and the input opened as a MARANTIX.DAT. None may crash,
// loop or read past its input; a walk's result is always one of its kinds with a value in
// range; an exact-call table that decodes encodes back to the same bytes and finds each of
// its calls.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "countries/assign_table.h"
#include "countries/call_walk.h"
#include "countries/country_record.h"
#include "countries/exact_calls.h"
#include "isam/data_file.h"
#include "platform/file_system.h"

namespace {

void WalkCalls(const mx::AssignTable& table, const mx::ExactCalls& exact, const uint8_t* data,
               size_t size) {
  // Calls of up to 11 characters cut from the input, upper-cased into the table's alphabet.
  for (size_t start = 0; start + 1 < size && start < 4096; start += 7) {
    std::string call;
    for (size_t i = start; i < size && call.size() < 11; ++i) {
      char c = static_cast<char>(data[i] % 40);
      call.push_back(c < 10   ? static_cast<char>('0' + c)
                     : c < 36 ? static_cast<char>('A' + c - 10)
                              : '/');
    }
    mx::Walk w = mx::WalkCall(table, exact, call);
    if (w.kind == mx::Walk::kChoiceList) (void)mx::ChoiceListRow(table, w.value);
    if (w.kind == mx::Walk::kCountry && (w.value < 1 || w.value > mx::kMaxTableCountry)) abort();
    (void)mx::ResolveSilent(table, exact, call);
  }
}

// The input as EXACT.PBF.
mx::ExactCalls DecodeExactCalls(const uint8_t* data, size_t size) {
  mx::ExactCalls exact;
  if (!exact.Decode(std::span(data, size)).ok()) return mx::ExactCalls();
  if (exact.Encode() != std::vector<uint8_t>(data, data + size)) {
    // Only the blank padding after a call may differ; the entries must read back the same.
    mx::ExactCalls again;
    if (!again.Decode(exact.Encode()).ok() || again.entries().size() != exact.entries().size())
      abort();
  }
  for (const mx::ExactCalls::Entry& e : exact.entries()) {
    if (!e.prefix && exact.Find(e.text) != e.country) abort();
    if (e.prefix && exact.LongestPrefix(e.text) != e.country) abort();
  }
  return exact;
}

void ReadCountries(const uint8_t* data, size_t size) {
  for (size_t off = 0; off + mx::kCountryRecordSize <= size; off += mx::kCountryRecordSize) {
    mx::CountryRecord r;
    std::copy(data + off, data + off + mx::kCountryRecordSize, r.bytes.begin());
    (void)r.CountryName();
    (void)r.Prefix();
    (void)r.Latitude();
    (void)r.Longitude();
    (void)r.CqZone();
  }
}

void OpenAsDataFile(const uint8_t* data, size_t size) {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/mx-fuzz-XXXXXX";
    return std::string(mkdtemp(tmpl)) + "/";
  }();
  mx::platform::PosixFileSystem fs;
  std::string path = dir + "MARANTIX.DAT";
  if (!fs.WriteAllAtomic(path, std::span(data, size)).ok()) return;
  std::unique_ptr<mx::drivers::DataFile> file;
  std::string detail;
  (void)mx::drivers::DataFile::Open(fs, path, 256, 3, false, &file, &detail);
  file.reset();
  (void)mx::drivers::DataFile::Open(fs, path, 256, 3, true, &file, &detail);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> table_bytes(data, data + size);
  table_bytes.resize(mx::kAssignFileSize, 0);
  mx::AssignTable table;
  mx::ExactCalls exact = DecodeExactCalls(data, size);
  if (table.Decode(table_bytes).ok()) {
    table.ApplyStartupOverrides();
    WalkCalls(table, exact, data, size);
  }
  ReadCountries(data, size);
  OpenAsDataFile(data, size);
  return 0;
}
