#include "stats/rebuild_totals.h"

#include <algorithm>
#include <vector>

#include "base/bytes.h"
#include "stats/cached_tally_table.h"
#include "stats/master_totals.h"
#include "stats/problem_report.h"
#include "stats/totals_log.h"
#include "stats/totals_update.h"

namespace mx {

bool TurnCallAround(const std::string& call, std::string* out) {
  const size_t slash = call.find('/');
  // The slash must come after the 4th character, with a character two places after it.
  if (slash == std::string::npos || slash < 4) return false;
  if (slash + 2 >= call.size() || call[slash + 2] == ' ') return false;
  std::string trimmed = call.substr(0, call.find_last_not_of(' ') + 1);
  *out = PadRight(trimmed.substr(slash + 1) + "/" + trimmed.substr(0, slash),
                  ContactRecord::kCallWidth);
  return true;
}

bool MendBackslash(const std::string& call, std::string* out) {
  const size_t bs = call.find('\\');
  if (bs != 2 && bs != 3) return false;
  *out = call;
  (*out)[bs] = '/';
  return true;
}

void RepairQslLetters(ContactRecord& c) {
  namespace L = contact_layout;
  const std::string_view sent = FieldView(c, L::kQslSent, 1);
  if (sent.empty() || sent == " ") c.SetQslSent("N");
  const std::string_view received = FieldView(c, L::kQslReceived, 1);
  if (received.empty() || received == " ") c.SetQslReceived("N");
}

namespace {

constexpr uint32_t kBatch = 4096;  // slots read at a time: 1 MiB

// Every Tally cleared, the last record included (every record is a country the counting
// accepts), and made durable together with zero master totals.
Status ClearCounters(RebuildContext& ctx, CachedTallyTable& cache) {
  Status s = cache.Load();
  if (!s.ok()) return s;
  for (CountryBytes& rec : cache.records())
    std::fill(rec.begin() + country_layout::kTally, rec.end(), 0);
  if (s = cache.Flush(); !s.ok()) return s;
  if (s = ctx.totals.Write(); !s.ok()) return s;
  TotalsFiles files{ctx.countries, ctx.totals};
  return CommitTotalsFiles(files);
}

// Counts one live contact (in working) into the counting files, noting its problems.
Status CountOne(RebuildContext& ctx, TotalsFiles& counting, ProblemReport* report,
                ContactRecord& working, uint32_t slot, RebuildSummary& sum) {
  // The table is in memory: a country of the table is one it can be positioned at.
  const int n = working.Country();
  if (n < 1 || n > counting.countries.CountryCount()) {
    if (!report) return Status::Ok();
    working.SetCountry(0);
    ++sum.problems;
    return report->Add(working);
  }
  // Only a call with a slash or a backslash can need storing back (the copy as read is the
  // old record of the store's update).
  bool may_repair = false;
  for (char ch : FieldView(working, contact_layout::kCall, 11))
    if (ch == '/' || ch == '\\') may_repair = true;
  const ContactRecord as_read = may_repair ? working : ContactRecord{};
  RepairQslLetters(working);
  std::string call;
  if (may_repair &&
      (TurnCallAround(working.Call(), &call) || MendBackslash(working.Call(), &call))) {
    working.SetCall(call);
    if (Status s = ctx.log.UpdateContact(working, as_read, slot); !s.ok())
      return Status::Error(s.code(), "storing the repaired contact of record " +
                                         std::to_string(slot) + ": " + s.message());
    ++sum.calls_repaired;
  }
  ++sum.counted;
  return CountContact(counting, ctx.buffer, working, false);
}

}  // namespace

Status RebuildTotalsWith(RebuildContext& ctx, ContactRecord& working, bool report_flag,
                         RebuildSummary* summary) {
  RebuildSummary sum;
  const ContactRecord saved = working;
  ctx.totals.Clear();
  ctx.display.Clearing();
  CachedTallyTable cache(ctx.countries);
  Status s = ClearCounters(ctx, cache);
  if (!s.ok()) return s;
  ctx.display.Counting();

  MasterTotals scratch;  // counted in memory, written whole at the end
  TotalsFiles counting{cache, scratch};
  ProblemReport report(ctx.fs, ctx.report_path, ctx.date_order);
  const uint32_t slots = ctx.log.SlotCount();
  std::vector<ContactRecord> batch(kBatch);
  for (uint32_t first = 1; first < slots; first += kBatch) {
    const uint32_t n = std::min<uint32_t>(kBatch, slots - first);
    if (s = ctx.log.ReadContacts(first, std::span(batch).first(n)); !s.ok()) return s;
    for (uint32_t j = 0; j < n; ++j) {
      // The slot is worked on where it was read; the entry's record is put back at the end
      // whatever it is used for, so it need not hold the slot.
      const uint32_t i = first + j;
      ctx.display.Record(i);
      if (batch[j].DeleteMark() != 0) continue;
      s = CountOne(ctx, counting, report_flag ? &report : nullptr, batch[j], i, sum);
      if (!s.ok()) return s;
    }
  }

  ctx.display.Finished();
  working = saved;
  ctx.totals.bytes() = scratch.bytes();
  if (s = cache.Flush(); !s.ok()) return s;
  if (s = ctx.totals.Write(); !s.ok()) return s;
  TotalsFiles files{ctx.countries, ctx.totals};
  if (s = CommitTotalsFiles(files); !s.ok()) return s;
  if (report.Created()) {
    if (s = report.Flush(); !s.ok()) return s;
    ctx.display.Notice(kRebuildNotice);
    if (s = report.Close(); !s.ok()) return s;
  }
  if (summary) *summary = sum;
  return Status::Ok();
}

}  // namespace mx
