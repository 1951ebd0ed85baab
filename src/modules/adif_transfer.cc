#include "modules/adif_transfer.h"

#include "logdb/batch_add.h"
#include "logdb/log_store.h"
#include "modules/adif_reader.h"
#include "modules/dxcc_table.h"

namespace mx {

std::string RejectedRecord::Text() const {
  return "Record " + std::to_string(number) + " (byte " + std::to_string(offset) +
         (call.empty() ? "" : ", " + call) + "): " + reason;
}

ImportOutcome ImportAdif(platform::FileSystem& fs, const std::string& base, std::string_view text,
                         const AdifReadRules& rules, const CountFn& count) {
  AdifFile file;
  if (Status s = ParseAdif(text, &file); !s.ok()) {
    ImportOutcome out;
    out.status = s;
    return out;
  }
  return ImportRecords(fs, base, file.records, rules, count);
}

ImportOutcome ImportRecords(platform::FileSystem& fs, const std::string& base,
                            const std::vector<AdifRecord>& records, const AdifReadRules& rules,
                            const CountFn& count) {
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
  BatchAdd batch(fs, base);
  if (out.status = batch.Open(accepted.size()); !out.status.ok()) return out;
  for (const ContactRecord& c : accepted) {
    if (out.status = batch.Add(c); !out.status.ok()) break;
    ++out.stored;
    if (count) {
      if (Status s = count(c); !s.ok()) {
        out.status = s;
        break;
      }
    }
  }
  if (Status s = batch.Finish(); out.status.ok()) out.status = s;
  return out;
}

Status ExportAdif(LogStore& log, const DxccTable* dxcc,
                  const std::function<std::string(int)>& country_name,
                  const std::function<Status(std::string_view)>& sink, int* written) {
  *written = 0;
  if (Status s = sink(AdifHeaderText()); !s.ok()) return s;
  for (int32_t recno = 1; recno < log.SlotCount(); ++recno) {
    ContactRecord c;
    if (!log.ReadContact(recno, &c)) return log.Failure("the log cannot be read");
    if (c.DeleteMark() != 0) continue;
    int entity = dxcc ? dxcc->EntityOfCall(c.Call()) : 0;
    std::string name = country_name ? country_name(c.Country()) : std::string();
    if (Status s = sink(AdifRecordText(c, entity, name)); !s.ok()) return s;
    ++*written;
  }
  return Status::Ok();
}

}  // namespace mx
