// Finding a contact again by what another program knows of it: the contact a confirmation
// confirms (same call, band and mode, its time within 30 minutes, the nearest one) and a
// contact logged already (same call, date, time, band and mode). The log's contacts are found
// through key 1 by their call (and, for the same contact, its date); the contacts an import is
// about to add are held here by station and by exact contact, so a file that names a contact
// twice finds the first one too, and a file of one station's many contacts stays linear.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "logdb/contact_record.h"

namespace mx {

class LogStore;

class ContactMatcher {
 public:
  static constexpr int64_t kConfirmWindowSeconds = 30 * 60;

  explicit ContactMatcher(LogStore& log) : log_(log) {}

  struct Match {
    bool found = false;
    bool pending = false;  // one of the contacts to be added (index), else of the log (recno)
    int32_t recno = 0;
    size_t index = 0;
    ContactRecord contact;  // as stored or held
  };
  // The contact c confirms; false (with *error set) when the log cannot be read.
  bool FindConfirmed(const ContactRecord& c, Match* out, bool* error);
  // Whether c is logged already, in the log or among the contacts to be added.
  bool FindSame(const ContactRecord& c, Match* out, bool* error);

  // The contacts to be added, in order; a match among them may be changed in place.
  void Hold(const ContactRecord& c);
  std::vector<ContactRecord>& Held() { return held_; }

 private:
  template <typename Fits>
  bool FindLogged(const ContactRecord& c, const std::string& low, const std::string& high,
                  const Fits& fits, Match* out, bool* error);

  LogStore& log_;
  std::vector<ContactRecord> held_;
  // By a hash of call, band and mode, and of those and date and time.
  std::unordered_multimap<uint64_t, size_t> held_by_station_, held_by_contact_;
};

}  // namespace mx
