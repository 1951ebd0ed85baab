#include "modules/adif_transfer.h"

#include "isam/isam_errors.h"
#include "logdb/batch_add.h"
#include "logdb/log_store.h"
#include "modules/adif_reader.h"
#include "modules/dxcc_table.h"

namespace mx {

std::string RejectedRecord::Text() const {
  return "Record " + std::to_string(number) + " (byte " + std::to_string(offset) +
         (call.empty() ? "" : ", " + call) + "): " + reason;
}

namespace {

Status StoreFailure(const char* what, int isam_error) {
  return Status::Error(StatusCode::kIoError,
                       std::string(what) + ": " + drivers::IsamErrorText(isam_error) +
                           " (ISAM Error = " + std::to_string(isam_error) + ")");
}

}  // namespace

ImportOutcome ImportAdif(platform::FileSystem& fs, const std::string& base, std::string_view text,
                         const AdifReadRules& rules, const CountFn& count,
                         const StagedWritesFn& staged) {
  AdifFile file;
  if (Status s = ParseAdif(text, &file); !s.ok()) {
    ImportOutcome out;
    out.status = s;
    return out;
  }
  return ImportRecords(fs, base, file.records, rules, count, staged);
}

ImportOutcome ImportRecords(platform::FileSystem& fs, const std::string& base,
                            const std::vector<AdifRecord>& records, const AdifReadRules& rules,
                            const CountFn& count, const StagedWritesFn& staged) {
  ImportOutcome out;
  std::vector<ContactRecord> accepted;
  accepted.reserve(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    ContactRecord c;
    std::string reason;
    if (ContactFromAdif(records[i], rules, &c, &reason)) {
      accepted.push_back(c);
    } else {
      out.rejected.push_back(
          {static_cast<int>(i + 1), records[i].offset, records[i].Get("CALL"), reason});
    }
  }
  if (accepted.empty()) return out;
  auto count_all = [&]() -> Status {
    if (!count) return Status::Ok();
    for (const ContactRecord& c : accepted)
      if (Status s = count(c); !s.ok()) return s;
    return Status::Ok();
  };
  BatchAdd batch(fs, base);
  std::string detail;
  if (!batch.Open(accepted.size(), &detail)) {
    out.status = StoreFailure("the log cannot be opened", batch.IsamError());
    return out;
  }
  for (const ContactRecord& c : accepted) {
    if (!batch.Add(c)) {
      out.status = StoreFailure("a contact could not be stored", batch.IsamError());
      return out;  // the batch is undone
    }
  }
  if (staged) {
    if (Status s = count_all(); !s.ok()) {
      out.status = s;
      return out;
    }
  }
  bool finished = batch.Finish(staged ? staged() : std::vector<drivers::JournalWrite>{});
  if (batch.Committed()) out.stored = static_cast<int>(accepted.size());
  if (!finished)
    out.status = StoreFailure(batch.Committed() ? "the batch is stored but could not be finished; "
                                                  "the next start of the log finishes it"
                                                : "the log could not take the batch",
                              batch.IsamError());
  if (batch.Committed() && !staged)
    if (Status s = count_all(); !s.ok() && out.status.ok()) out.status = s;
  return out;
}

Status ExportAdif(LogStore& log, const DxccTable* dxcc,
                  const std::function<std::string(int)>& country_name,
                  const std::function<Status(std::string_view)>& sink, int* written) {
  *written = 0;
  if (Status s = sink(AdifHeaderText()); !s.ok()) return s;
  for (int32_t recno = 1; recno < log.SlotCount(); ++recno) {
    ContactRecord c;
    if (!log.ReadContact(recno, &c)) return StoreFailure("the log cannot be read", log.IsamError());
    if (c.DeleteMark() != 0) continue;
    int entity = dxcc ? dxcc->EntityOfCall(c.Call()) : 0;
    std::string name = country_name ? country_name(c.Country()) : std::string();
    if (Status s = sink(AdifRecordText(c, entity, name)); !s.ok()) return s;
    ++*written;
  }
  return Status::Ok();
}

}  // namespace mx
