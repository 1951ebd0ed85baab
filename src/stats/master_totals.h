// The master totals: MASTOTL.PBF, one record of 2,080 bytes held in memory for the whole run
// and written back whole after every change. The first 1,280 bytes are the zone totals
// (zone 1..40 by band 1..16, a worked and a confirmed counter each), the next 800 the
// per-country totals (country 1..400, worked and confirmed over all bands and modes).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "base/status.h"
#include "platform/file_system.h"

namespace mx {

constexpr size_t kMasterTotalsSize = 2080;
constexpr size_t kZoneTotalsSize = 1280;

class TallyTable;

class MasterTotals {
 public:
  using Bytes = std::array<uint8_t, kMasterTotalsSize>;

  // Totals in memory only (no file): Write and Sync do nothing. For tools and tests.
  MasterTotals() = default;
  // Totals kept in file (record 0); takes ownership.
  explicit MasterTotals(std::unique_ptr<platform::File> file) : file_(std::move(file)) {}
  MasterTotals(const MasterTotals&) = delete;
  MasterTotals& operator=(const MasterTotals&) = delete;

  static constexpr size_t ZoneOffset(int zone, int band, int kind) {
    return 32 * (zone - 1) + 2 * (band - 1) + (kind - 1);
  }
  static constexpr size_t CountryOffset(int country, int kind) {
    return kZoneTotalsSize + 2 * (country - 1) + (kind - 1);
  }
  // zone 1..40, band 1..16, country 1..400, kind kWorked or kConfirmed.
  uint8_t& Zone(int zone, int band, int kind) { return bytes_[ZoneOffset(zone, band, kind)]; }
  uint8_t Zone(int zone, int band, int kind) const { return bytes_[ZoneOffset(zone, band, kind)]; }
  uint8_t& Country(int country, int kind) { return bytes_[CountryOffset(country, kind)]; }
  uint8_t Country(int country, int kind) const { return bytes_[CountryOffset(country, kind)]; }

  Bytes& bytes() { return bytes_; }
  const Bytes& bytes() const { return bytes_; }
  void Clear() { bytes_.fill(0); }

  // Writes the whole record as record 0 of the file.
  Status Write();
  // fdatasync of the file.
  Status Sync();
  // Reads record 0 from the file into memory.
  Status Read();

 private:
  Bytes bytes_{};
  std::unique_ptr<platform::File> file_;
};

// Start-up: opens MASTOTL.PBF at path and reads its record. When the file is missing (or
// empty, as a crash right after creating it leaves it) the totals are zeros: the file is
// created, the zeros written as record 0, and both it and the country file are committed.
// The totals stay zero until the totals rebuild runs. A file shorter than one record fails
// with kCorrupt; any I/O failure is returned. The caller (start-up) ends the program on any
// failure. On success *out holds the totals with the file open until it is destroyed.
Status OpenMasterTotals(platform::FileSystem& fs, const std::string& path, TallyTable& countries,
                        std::shared_ptr<MasterTotals>* out);

}  // namespace mx
