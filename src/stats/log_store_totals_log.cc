/*
 * Lets the totals code read and update the log through a LogStore, and ties the store back to the
 * station's counters. Single reads and updates go through the store, while runs of contacts come
 * straight from the data file unless the store is a snapshot. The hooks work the other way, from
 * the store to the counting.
 */
#include "stats/log_store_totals_log.h"

#include "countries/country_tables.h"
#include "isam/isam_errors.h"
#include "logdb/log_store.h"
#include "station/station.h"
#include "stats/country_tally_table.h"

namespace mx {

uint32_t LogStoreTotalsLog::SlotCount() {
  const int32_t n = store_.SlotCount();
  // A negative count becomes 0; cast as it is, -1 would turn into 4294967295 slots.
  return n > 0 ? static_cast<uint32_t>(n) : 0;
}

uint32_t LogStoreTotalsLog::ContactCount() {
  const int32_t n = store_.ContactCount();
  return n > 0 ? static_cast<uint32_t>(n) : 0;
}

Status LogStoreTotalsLog::ReadContact(uint32_t slot, ContactRecord* out) {
  if (store_.ReadContact(static_cast<int32_t>(slot), out)) return Status::Ok();
  return store_.Failure("record " + std::to_string(slot) + " of the log cannot be read");
}

Status LogStoreTotalsLog::ReadContacts(uint32_t first, std::span<ContactRecord> out) {
  // A snapshot's slots are the copy it holds, not what the file holds now.
  if (store_.IsSnapshot()) return TotalsLog::ReadContacts(first, out);
  if (!data_) {
    Status s = store_.Fs().Open(store_.DataPath(), platform::OpenMode::kRead, &data_);
    if (!s.ok()) return s;
  }
  // The file's bytes land directly in the caller's records, so a record in memory must have
  // exactly its size on file.
  static_assert(sizeof(ContactRecord) == kContactSize);
  const std::span<uint8_t> bytes(reinterpret_cast<uint8_t*>(out.data()), out.size_bytes());
  size_t got = 0;
  // first is widened to 64 bits before the multiplication, which could otherwise wrap for a high
  // slot number.
  Status s = data_->ReadAt(uint64_t{first} * kContactSize, bytes, &got);
  if (!s.ok()) return s;
  // Dividing by the record size drops a partial record: from first = 100, two and a half records
  // read name record 102.
  if (got != bytes.size())
    return Status::Error(StatusCode::kIoError, "the log's data file ends before record " +
                                                   std::to_string(first + got / kContactSize));
  return Status::Ok();
}

Status LogStoreTotalsLog::UpdateContact(const ContactRecord& changed, const ContactRecord& old,
                                        uint32_t slot) {
  if (store_.UpdateContact(changed, old, static_cast<int32_t>(slot))) return Status::Ok();
  return store_.Failure();
}

uint32_t LiveContactCount(Station& station) {
  if (!station.log || !station.log->IsOpen()) return 0;
  return LogStoreTotalsLog(*station.log).ContactCount();
}

void InstallCountingHooks(Station& station) {
  // The log must exist by now, and the hooks keep a reference to the station, so it has to outlive
  // their use.
  LogStore& log = *station.log;
  log.hooks.country_count = [&station] { return station.countries->CountryCount(); };
  // A counter file that cannot be written leaves the counters as before; the store then takes
  // the contact back.
  log.hooks.count_contact = [&station](const ContactRecord& c) {
    return CountContact(station, c, true);
  };
}

}  // namespace mx
