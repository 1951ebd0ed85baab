// Helpers of the log-store tests: contacts with distinct texts, and a snapshot of everything a
// store reader can see (slots, counts, the three key orders).
#pragma once

#include <string>
#include <vector>

#include "isam/key_index.h"
#include "logdb/contact_record.h"
#include "logdb/log_store.h"
#include "temp_dir.h"

namespace mx::testing {

inline ContactRecord MakeContact(const std::string& call, const std::string& date,
                                 const std::string& time, int country = 1,
                                 const std::string& name = "") {
  ContactRecord c;
  c.SetPaddedDate(date);
  c.SetPaddedTime(time);
  c.SetPaddedCall(call);
  c.SetPaddedRstSent("599");
  c.SetPaddedRstReceived("599");
  c.SetPaddedBand("20");
  c.SetPaddedFreq("14.025");
  c.SetPaddedMode("CW");
  c.SetPaddedPower("100");
  c.SetPaddedName(name.empty() ? "OP " + call : name);
  c.SetPaddedQth("SOMEWHERE");
  c.SetPaddedQslSent("N");
  c.SetPaddedQslReceived("N");
  c.SetCqZone(5);
  c.SetCountry(static_cast<int16_t>(country));
  return c;
}

// Everything a reader of the store can observe.
struct StoreView {
  int32_t contacts = 0, slots = 0;
  std::vector<ContactRecord> slot_bytes;                // slots 1..slots-1, live or deleted
  std::vector<std::vector<drivers::KeyPosition>> keys;  // per key, in index order
  bool operator==(const StoreView& o) const {
    if (contacts != o.contacts || slots != o.slots || slot_bytes != o.slot_bytes) return false;
    for (size_t k = 0; k < keys.size(); ++k) {
      if (keys[k].size() != o.keys[k].size()) return false;
      for (size_t i = 0; i < keys[k].size(); ++i)
        if (keys[k][i].text != o.keys[k][i].text || keys[k][i].recno != o.keys[k][i].recno)
          return false;
    }
    return true;
  }
};

inline StoreView View(LogStore& log) {
  StoreView v;
  v.contacts = log.ContactCount();
  v.slots = log.SlotCount();
  for (int32_t r = 1; r < v.slots; ++r) {
    ContactRecord c;
    log.ReadContact(r, &c);
    v.slot_bytes.push_back(c);
  }
  for (int k = 1; k <= kKeyCount; ++k) {
    std::vector<drivers::KeyPosition> keys;
    log.FileBlock()->ListKeys(k, "", std::string(1, '\xFF'), 1u << 30, &keys);
    v.keys.push_back(keys);
  }
  return v;
}

// The live contacts in slot order.
inline std::vector<ContactRecord> LiveContacts(LogStore& log) {
  std::vector<ContactRecord> out;
  for (int32_t r = 1; r < log.SlotCount(); ++r) {
    ContactRecord c;
    if (log.ReadContact(r, &c) && c.DeleteMark() == 0) out.push_back(c);
  }
  return out;
}

}  // namespace mx::testing
