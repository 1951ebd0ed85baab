#include "stats/rebuild_totals.h"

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
  if (c.QslSent().empty() || c.QslSent() == " ") c.SetQslSent("N");
  if (c.QslReceived().empty() || c.QslReceived() == " ") c.SetQslReceived("N");
}

namespace {

// Step 4 and 5: every Tally cleared and made durable with zero master totals.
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

// Step 7 for one live contact in working.
Status CountOne(RebuildContext& ctx, TotalsFiles& counting, ProblemReport* report,
                ContactRecord& working, uint32_t slot, RebuildSummary& sum) {
  bool valid = false;
  Status s = counting.countries.ReadCountry(working.Country(), ctx.buffer, &valid);
  if (!s.ok()) return s;
  if (!valid) {
    if (!report) return Status::Ok();
    working.SetCountry(0);
    ++sum.problems;
    return report->Add(working);
  }
  const ContactRecord as_read = working;
  RepairQslLetters(working);
  std::string call;
  if (TurnCallAround(working.Call(), &call) || MendBackslash(working.Call(), &call)) {
    working.SetCall(call);
    if (!ctx.log.UpdateContact(working, as_read, slot))
      return Status::Error(StatusCode::kIoError,
                           "storing the repaired contact of record " + std::to_string(slot));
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
  for (uint32_t i = 1; i < slots; ++i) {
    if (s = ctx.log.ReadContact(i, &working); !s.ok()) return s;
    ctx.display.Record(i);
    if (working.DeleteMark() != 0) continue;
    s = CountOne(ctx, counting, report_flag ? &report : nullptr, working, i, sum);
    if (!s.ok()) return s;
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
