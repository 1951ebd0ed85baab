// The station's log store seen as the totals' TotalsLog (slot reads and the repair store of
// the rebuild, the live contact count of the totals window).
#pragma once

#include <memory>

#include "platform/file_system.h"
#include "stats/totals_log.h"

namespace mx {

class LogStore;
struct Station;

class LogStoreTotalsLog : public TotalsLog {
 public:
  explicit LogStoreTotalsLog(LogStore& store) : store_(store) {}
  uint32_t SlotCount() override;
  uint32_t ContactCount() override;
  Status ReadContact(uint32_t slot, ContactRecord* out) override;
  // Reads the slots straight from the data file in one read: the store writes every slot
  // through at once, so the file holds what ReadContact would return (a snapshot's slots are
  // read from the snapshot).
  Status ReadContacts(uint32_t first, std::span<ContactRecord> out) override;
  Status UpdateContact(const ContactRecord& changed, const ContactRecord& old,
                       uint32_t slot) override;

 private:
  LogStore& store_;
  std::unique_ptr<platform::File> data_;  // opened for reading on first use
};

// The live contacts of the station's log (0 before the log is open).
uint32_t LiveContactCount(Station& station);

// Makes the station's log store count every added contact (CountContact with commit) and
// test the candidate country against COUNTRY.PBF. Start-up calls it once the country tables,
// the master totals and the log store are in the station. A counter file that cannot be
// written ends the program through the store's fatal hook.
void InstallCountingHooks(Station& station);

}  // namespace mx
