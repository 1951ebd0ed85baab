/*
 * Counts one batch of contacts into the country and master totals over a staged file system, so
 * the real files change only when the batch's commit applies the collected writes. Open comes
 * first; Count and Recount work through the one TotalsFiles, Writes puts the result into the
 * stage, and Reload follows the commit. While files_ is null, Count, Recount and Reload return ok
 * and do nothing.
 */
#include "modules/staged_totals.h"

#include "countries/assign_table.h"
#include "countries/country_tables.h"
#include "platform/file_system.h"
#include "station/station.h"
#include "stats/country_tally_table.h"
#include "stats/master_totals.h"
#include "stats/totals_update.h"

namespace mx {

using platform::ResolveFileName;

StagedTotals::StagedTotals(platform::FileSystem& fs, std::string dir)
    : staged_(fs),
      dir_(std::move(dir)),
      wanted_(fs.Exists(ResolveFileName(dir_, kCountryFileName))) {}

StagedTotals::StagedTotals(Station& station)
    : staged_(station.platform.fs),
      dir_(station.program_dir),
      station_(&station),
      wanted_(station.countries && station.totals) {}

StagedTotals::~StagedTotals() = default;

Status StagedTotals::Open() {
  if (!wanted_) return Status::Ok();
  std::unique_ptr<platform::File> file;
  Status s =
      staged_.Open(ResolveFileName(dir_, kCountryFileName), platform::OpenMode::kReadWrite, &file);
  if (!s.ok()) return s;
  countries_ = std::make_unique<CountryTables>(std::move(file), AssignTable());
  table_ = std::make_unique<CountryTallyTable>(*countries_);
  s = OpenMasterTotals(staged_, ResolveFileName(dir_, kMasterTotalsFileName), *table_, &totals_);
  if (!s.ok()) return s;
  // Set last, since a non-null files_ is what makes Active true; an earlier failure leaves the
  // counters off.
  files_ = std::make_unique<TotalsFiles>(TotalsFiles{*table_, *totals_});
  return Status::Ok();
}

Status StagedTotals::Count(const ContactRecord& contact) {
  return files_ ? CountContact(*files_, buffer_, contact, false) : Status::Ok();
}

Status StagedTotals::Recount(const ContactRecord& now, const ContactRecord& old) {
  return files_ ? RecountConfirmed(*files_, buffer_, now, old) : Status::Ok();
}

Status StagedTotals::Writes(std::vector<drivers::JournalWrite>* out) {
  // The counts must be in the staged files before the staged writes are collected.
  if (files_)
    if (Status s = CommitTotalsFiles(*files_); !s.ok()) return s;
  *out = staged_.Writes();
  return Status::Ok();
}

Status StagedTotals::Reload() {
  return files_ && station_ ? OpenMasterTotalsFile(*station_) : Status::Ok();
}

}  // namespace mx
