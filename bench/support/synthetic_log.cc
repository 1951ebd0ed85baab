/*
 * Builds a reproducible contact log by arithmetic on the contact number. Each record is computed
 * on its own, gathered into batches of about 1 MiB and written behind a header slot straight into
 * the data file. Only when that file is synced and closed does the log store build its index from
 * it and open it.
 */
#include "support/synthetic_log.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/bytes.h"
#include "platform/file_system.h"

namespace mx::bench {

ContactRecord SyntheticContact(int64_t i, int64_t n, char call_letter) {
  ContactRecord c;
  // At least 1, since n below 10 would otherwise make the modulo below divide by zero.
  int64_t calls = std::max<int64_t>(1, n / 10);
  c.SetPaddedCall(std::string(1, call_letter) +
                  std::to_string(1000000 + (i * 7919) % calls).substr(1));
  // Days stop at 28 so that each month has them all; 336 is 12 such months. For i = 400 this gives
  // 710309.
  char date[16];
  std::snprintf(date, sizeof date, "%02d%02d%02d", static_cast<int>(70 + i / 336 % 30),
                static_cast<int>(i / 28 % 12) + 1, static_cast<int>(i % 28) + 1);
  c.SetPaddedDate(date);
  // Adding 10000 and dropping the first digit keeps leading zeros: i = 5 gives 0005.
  c.SetPaddedTime(std::to_string(10000 + i % 2400).substr(1));
  c.SetPaddedRstSent("599");
  c.SetPaddedRstReceived("599");
  c.SetPaddedBand("20");
  c.SetPaddedFreq("14.025");
  c.SetPaddedMode("CW");
  c.SetPaddedPower("100");
  c.SetPaddedName("OPERATOR");
  c.SetPaddedQth("SOMEWHERE");
  c.SetPaddedQslSent("N");
  c.SetPaddedQslReceived("N");
  c.SetCqZone(5);
  c.SetCountry(static_cast<int16_t>(i % 340 + 1));
  return c;
}

std::unique_ptr<LogStore> MakeSyntheticLog(platform::FileSystem& fs, const std::string& dir,
                                           int64_t n, char call_letter) {
  // The header as an interrupted run leaves it: unsaved changes flagged, so the open rebuilds.
  std::vector<uint8_t> header(kLogSlotLength, 0);
  PutI32(header, 0, -1);
  PutI32(header, 8, static_cast<int32_t>(n));
  PutI32(header, 12, kLogSlotLength);
  PutI32(header, 16, kKeyCount);
  PutU8(header, 20, 1);
  {
    std::unique_ptr<platform::File> f;
    if (!fs.Open(dir + "MARANTIX.DAT", platform::OpenMode::kCreateTruncate, &f).ok())
      return nullptr;
    if (!f->WriteAt(0, header).ok()) return nullptr;
    std::vector<uint8_t> chunk;
    uint64_t at = kLogSlotLength;
    for (int64_t i = 0; i < n; ++i) {
      ContactRecord c = SyntheticContact(i, n, call_letter);
      chunk.insert(chunk.end(), c.bytes.begin(), c.bytes.end());
      // The second test writes out the last, partly filled batch.
      if (chunk.size() >= (1u << 20) || i + 1 == n) {
        if (!f->WriteAt(at, chunk).ok()) return nullptr;
        at += chunk.size();
        chunk.clear();
      }
    }
    if (!f->Sync().ok()) return nullptr;
  }
  auto log = std::make_unique<LogStore>(fs, dir + "MARANTIX");
  if (!log->Rebuild(nullptr, nullptr) || !log->Open()) return nullptr;
  return log;
}

}  // namespace mx::bench
