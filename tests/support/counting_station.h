// A test station with the counters' files in its directory: COUNTRY.PBF of a number of named
// countries ("Country n"), MASTOTL.PBF, an empty log store whose additions are counted, and a
// key wait that keeps a copy of the screen each time a key is waited for, so a test sees what
// each window showed.
#pragma once

#include "logdb/contact_record.h"
#include "snapshot_keys.h"
#include "test_station.h"

namespace mx::testing {

class CountingStation : public TestStation {
 public:
  // countries records, the CQ zone of country n being zone_of(n).
  CountingStation(int countries, int (*zone_of)(int));

  // Stores c (its country counted when in the table); fails the test when it cannot.
  void AddContact(const ContactRecord& c);

  SnapshotKeys snapshots{console};
};

}  // namespace mx::testing
