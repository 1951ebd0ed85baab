// Fuzz entry for the country and prefix tables and the log's data-file header: an assignment
// table decoded from the input and walked with calls taken from it, country records read
// field by field, and the input opened as a MARANTIX.DAT. None may crash, loop or read past
// its input; a decoded table encodes back to the bytes it came from; a data file accepted as
// clean has counts that fit its size, and every slot they name can be read.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "countries/assign_table.h"
#include "countries/call_walk.h"
#include "countries/country_record.h"
#include "isam/data_file.h"
#include "platform/file_system.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "tables fuzz: %s\n", what);
    std::abort();
  }
}

void WalkCalls(const mx::AssignTable& table, const uint8_t* data, size_t size) {
  // Calls of up to 11 characters cut from the input, upper-cased into the table's alphabet.
  for (size_t start = 0; start + 1 < size && start < 4096; start += 7) {
    std::string call;
    for (size_t i = start; i < size && call.size() < 11; ++i) {
      char c = static_cast<char>(data[i] % 40);
      call.push_back(c < 10   ? static_cast<char>('0' + c)
                     : c < 36 ? static_cast<char>('A' + c - 10)
                              : '/');
    }
    mx::Walk w = mx::WalkCall(table, call);
    if (w.kind == mx::Walk::kChoiceList) (void)mx::ChoiceListRow(table, w.value);
    (void)mx::ResolveSilent(table, call);
  }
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
  if (mx::drivers::DataFile::Open(fs, path, 256, 3, false, &file, &detail) == 0) {
    const mx::drivers::DataHeader& h = file->Header();
    Check(!h.unsaved, "a flagged file opened as clean");
    Check(h.slot_count >= 0 && (static_cast<uint64_t>(h.slot_count) + 1) * 256 == size,
          "slot count against the size");
    Check(h.free_count >= 0 && h.free_count <= h.slot_count, "free count");
    Check(h.first_free == mx::drivers::kNoFreeSlot
              ? h.free_count == 0
              : h.first_free >= 1 && h.first_free <= h.slot_count,
          "head of the free chain");
    std::vector<uint8_t> slot(256);
    if (h.slot_count > 0) Check(file->ReadSlot(h.slot_count, slot) == 0, "the last slot");
  }
  file.reset();
  (void)mx::drivers::DataFile::Open(fs, path, 256, 3, true, &file, &detail);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> table_bytes(data, data + size);
  table_bytes.resize(mx::kAssignFileSize, 0);
  mx::AssignTable table;
  if (table.Decode(table_bytes).ok()) {
    const auto again = table.Encode();
    Check(std::equal(again.begin(), again.end(), table_bytes.begin()),
          "a decoded table encodes to other bytes");
    table.ApplyStartupOverrides();
    WalkCalls(table, data, size);
  }
  ReadCountries(data, size);
  OpenAsDataFile(data, size);
  return 0;
}
