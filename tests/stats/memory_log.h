// An in-memory log for the totals tests: slot 0 unused, deleted slots marked, and a record of
// every update so a test sees what was stored back.
#pragma once

#include <cerrno>
#include <vector>

#include "stats/totals_log.h"

namespace mx::testing {

class MemoryLog : public TotalsLog {
 public:
  MemoryLog() : slots(1) {}
  uint32_t Add(const ContactRecord& c) {
    slots.push_back(c);
    return static_cast<uint32_t>(slots.size() - 1);
  }
  void Delete(uint32_t slot) { slots[slot].SetDeleteMark(-1); }

  uint32_t SlotCount() override { return static_cast<uint32_t>(slots.size()); }
  uint32_t ContactCount() override {
    uint32_t n = 0;
    for (size_t i = 1; i < slots.size(); ++i) n += slots[i].DeleteMark() == 0;
    return n;
  }
  Status ReadContact(uint32_t slot, ContactRecord* out) override {
    if (slot >= slots.size()) return Status::Error(StatusCode::kNotFound, "no slot");
    *out = slots[slot];
    return Status::Ok();
  }
  Status UpdateContact(const ContactRecord& changed, const ContactRecord& old,
                       uint32_t slot) override {
    if (fail_updates) return Status::FromErrno(ENOSPC, "write /log/MARANTIX.DAT");
    if (!(slots[slot] == old)) return Status::Error(StatusCode::kInvalid, "not the slot read");
    slots[slot] = changed;
    updated.push_back(slot);
    return Status::Ok();
  }

  std::vector<ContactRecord> slots;
  std::vector<uint32_t> updated;
  bool fail_updates = false;
};

}  // namespace mx::testing
