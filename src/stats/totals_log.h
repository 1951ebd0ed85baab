// The log as the totals rebuild and the totals check see it: slots read by number, and a
// changed contact stored back over its slot with its keys renewed. The program's form sits on
// the log store (log_store_totals_log.h); tests use an in-memory log.
#pragma once

#include <cstdint>
#include <span>

#include "base/status.h"
#include "logdb/contact_record.h"

namespace mx {

class TotalsLog {
 public:
  virtual ~TotalsLog() = default;
  // Highest record number + 1: slots 1 .. SlotCount() - 1 exist.
  virtual uint32_t SlotCount() = 0;
  // Number of live contacts.
  virtual uint32_t ContactCount() = 0;
  // The slot's 256 bytes, live or deleted.
  virtual Status ReadContact(uint32_t slot, ContactRecord* out) = 0;
  // Slots first .. first + out.size() - 1 (all below SlotCount()), for whole-log passes.
  virtual Status ReadContacts(uint32_t first, std::span<ContactRecord> out) {
    for (size_t i = 0; i < out.size(); ++i) {
      Status s = ReadContact(first + static_cast<uint32_t>(i), &out[i]);
      if (!s.ok()) return s;
    }
    return Status::Ok();
  }
  // Stores changed over slot (old as read), renewing the keys that change. Fails with the
  // store's cause (it has undone its own partial work).
  virtual Status UpdateContact(const ContactRecord& changed, const ContactRecord& old,
                               uint32_t slot) = 0;
};

}  // namespace mx
