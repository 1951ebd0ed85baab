/*
 * Copies the readable contacts of a damaged data file into a fresh pair. SalvageLog hands the slot
 * walk to IsamSalvage with a callback that sorts each slot into deleted, kept or damaged, using
 * ContactIntact for the live ones. Once the pair is built, a store over it writes the version
 * label.
 */
#include "logdb/log_salvage.h"

#include <algorithm>

#include "base/bytes.h"
#include "isam/isam_errors.h"
#include "logdb/log_store.h"
#include "platform/file_system.h"

namespace mx {
namespace {

namespace L = contact_layout;

struct TextField {
  size_t offset, width;
  const char* name;
};
// Each offset is that of the field's length byte, which ContactIntact checks directly against the
// width.
constexpr TextField kTexts[] = {
    {L::kDate, 6, "date"},
    {L::kTime, 4, "time"},
    {L::kCall, 11, "call"},
    {L::kRstSent, 3, "report sent"},
    {L::kRstReceived, 3, "report received"},
    {L::kBand, 3, "band"},
    {L::kFreq, 6, "frequency"},
    {L::kMode, 3, "mode"},
    {L::kPower, 4, "power"},
    {L::kName, 20, "name"},
    {L::kQth, 30, "location"},
    {L::kRemarks, 30, "remarks"},
    {L::kAddress1, 30, "address"},
    {L::kAddress2, 30, "address"},
    {L::kQslSent, 1, "QSL sent"},
    {L::kQslReceived, 1, "QSL received"},
};

// True for empty text, so callers also test the length.
bool AllDigits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool ContactIntact(const ContactRecord& c, std::string* why) {
  // Such a slot has delete mark 0 and would pass as live with every text empty; testing it first
  // gives a clearer reason than a bad date.
  if (std::all_of(c.bytes.begin(), c.bytes.end(), [](uint8_t b) { return b == 0; })) {
    *why = "it is all zero bytes";
    return false;
  }
  for (const TextField& f : kTexts) {
    // Checked before any text is decoded: a call may claim 11 characters, but 12 marks the slot
    // damaged.
    if (c.bytes[f.offset] > f.width) {
      *why = "the " + std::string(f.name) + " says it is " + std::to_string(c.bytes[f.offset]) +
             " characters long in a field of " + std::to_string(f.width);
      return false;
    }
  }
  std::string date = c.Date(), time = c.Time();
  // Only length and digits count, not the calendar: 241399 passes.
  if (date.size() != 6 || !AllDigits(date)) {
    *why = "the date \"" + date + "\" is not a date YYMMDD";
    return false;
  }
  if (time.size() != 4 || !AllDigits(time)) {
    *why = "the time \"" + time + "\" is not a time HHMM";
    return false;
  }
  return true;
}

Status SalvageLog(platform::FileSystem& fs, const std::string& log_base,
                  const std::string& fresh_base, drivers::SalvageReport* report) {
  auto sort = [](int32_t, std::span<const uint8_t> slot, std::string* why) {
    ContactRecord c;
    std::copy(slot.begin(), slot.begin() + static_cast<long>(kContactSize), c.bytes.begin());
    // Tested before the contents, so a deleted slot is never reported as damaged whatever it
    // holds.
    if (c.DeleteMark() != 0) return drivers::SalvageSlot::kDeleted;
    return ContactIntact(c, why) ? drivers::SalvageSlot::kKeep : drivers::SalvageSlot::kDamaged;
  };
  Status cause;
  int e = drivers::IsamSalvage(fs, drivers::PathsOf(log_base).data, fresh_base, kLogSlotLength,
                               LogKeyTable(), sort, BuildSlotKey, report, &cause);
  // The cause filled in by the salvage goes into the returned status along with the error number.
  if (e) return drivers::IsamStatus(e, cause, "");
  LogStore fresh(fs, fresh_base);
  if (!fresh.WriteVersionLabel()) return fresh.Failure();
  return Status::Ok();
}

}  // namespace mx
