/*
 * Opens the country files at start-up and gives numbered access to the country records.
 * OpenCountryTables checks, opens and decodes everything into locals and installs a CountryTables
 * in the station only at the end, so a failure leaves station.countries as it was. Afterwards
 * ReadCountry and WriteCountry both take their bounds from CountryCount, which follows the size of
 * the file.
 */
#include "countries/country_tables.h"

#include <array>

#include "platform/file_system.h"
#include "station/station.h"

namespace mx {

CountryTables::CountryTables(std::unique_ptr<platform::File> country_file,
                             const AssignTable& assign, std::unique_ptr<platform::File> assign_file)
    : country_file_(std::move(country_file)),
      assign_file_(std::move(assign_file)),
      assign_(assign) {
  // Changes the member copy only; the table passed in stays as decoded.
  assign_.ApplyStartupOverrides();
}

// Defined here because the header only forward-declares platform::File, and unique_ptr needs the
// complete type to delete it.
CountryTables::~CountryTables() = default;

int CountryTables::CountryCount() {
  uint64_t size = 0;
  if (!country_file_ || !country_file_->Size(&size).ok()) return 0;
  // The division drops an incomplete record at the end of the file. The 0 returned without a file
  // also keeps ReadCountry and WriteCountry from using the null pointer.
  return static_cast<int>(size / kCountryRecordSize);
}

Status CountryTables::ReadCountry(int n, CountryRecord& rec, bool* found) {
  *found = false;
  if (n < 1 || n > CountryCount()) return Status::Ok();
  // Read into a temporary so that a failed or short read leaves rec, often the shared buffer, as
  // it was. Country 3 starts at byte 2 * 294 = 588.
  CountryRecord tmp;
  size_t got = 0;
  Status s =
      country_file_->ReadAt(static_cast<uint64_t>(n - 1) * kCountryRecordSize, tmp.bytes, &got);
  if (!s.ok()) return s;
  if (got != kCountryRecordSize) {
    return Status::Error(StatusCode::kIoError, "COUNTRY.PBF: short read");
  }
  rec = tmp;
  *found = true;
  return Status::Ok();
}

Status CountryTables::WriteCountry(int n, const CountryRecord& rec) {
  // The bound means that a write replaces an existing record and cannot append a new one.
  if (n < 1 || n > CountryCount()) {
    return Status::Error(StatusCode::kInvalid, "COUNTRY.PBF: no record " + std::to_string(n));
  }
  return country_file_->WriteAt(static_cast<uint64_t>(n - 1) * kCountryRecordSize, rec.bytes);
}

Status CountryTables::Sync() {
  return country_file_->Sync();
}

Status OpenCountryTables(Station& station) {
  platform::FileSystem& fs = station.platform.fs;
  std::string country_path = station.ProgramFile(kCountryFileName);
  std::string assign_path = station.ProgramFile(kAssignFileName);
  if (!fs.Exists(country_path)) {
    return Status::Error(StatusCode::kNotFound, "Country.pbf is missing");
  }
  std::unique_ptr<platform::File> country;
  Status s = fs.Open(country_path, platform::OpenMode::kReadWrite, &country);
  if (!s.ok()) return s;
  if (!fs.Exists(assign_path)) {
    return Status::Error(StatusCode::kNotFound, "Assign.pbf is missing");
  }
  std::unique_ptr<platform::File> assign_file;
  s = fs.Open(assign_path, platform::OpenMode::kRead, &assign_file);
  if (!s.ok()) return s;
  std::array<uint8_t, kAssignFileSize> bytes{};
  size_t got = 0;
  s = assign_file->ReadAt(0, bytes, &got);
  if (!s.ok()) return s;
  // Only a short file is refused; bytes beyond the record are not read.
  if (got != kAssignFileSize) {
    return Status::Error(StatusCode::kCorrupt, "ASSIGN.PBF is shorter than its record");
  }
  AssignTable table;
  s = table.Decode(bytes);
  if (!s.ok()) return s;
  ExactCalls exact;
  // A missing file gives Ok and an empty table, so only a file that is present can stop the
  // start-up here.
  s = ReadExactCalls(fs, station.ProgramFile(kExactCallFileName), &exact);
  if (!s.ok()) return s;
  station.countries =
      std::make_shared<CountryTables>(std::move(country), table, std::move(assign_file));
  station.countries->SetExactCalls(std::move(exact));
  return Status::Ok();
}

}  // namespace mx
