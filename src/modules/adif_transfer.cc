#include "modules/adif_transfer.h"

#include <algorithm>
#include <deque>
#include <future>
#include <map>
#include <thread>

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
  if (out.status = batch.Open(accepted.size()); !out.status.ok()) return out;
  for (const ContactRecord& c : accepted)
    if (out.status = batch.Add(c); !out.status.ok()) return out;  // the batch is undone
  if (staged) {
    if (out.status = count_all(); !out.status.ok()) return out;
  }
  out.status = batch.Finish(staged ? staged() : std::vector<drivers::JournalWrite>{});
  if (batch.Committed()) out.stored = static_cast<int>(accepted.size());
  if (batch.Committed() && !staged)
    if (Status s = count_all(); !s.ok() && out.status.ok()) out.status = s;
  return out;
}

namespace {

// A run of slots read at once and the ADIF text of its live contacts, made by a worker.
struct ExportPiece {
  std::vector<uint8_t> slots;
  std::vector<const std::string*> names;  // the country name of each slot
  std::string text;
  int count = 0;
};

ExportPiece FormatPiece(ExportPiece p, const DxccTable* dxcc) {
  ContactRecord c;
  p.text.reserve(p.slots.size() + p.slots.size() / 4);
  for (size_t i = 0, at = 0; at < p.slots.size(); ++i, at += kContactSize) {
    std::copy_n(p.slots.begin() + static_cast<long>(at), kContactSize, c.bytes.begin());
    if (c.DeleteMark() != 0) continue;
    int entity = dxcc ? dxcc->EntityOfCall(c.Call()) : 0;
    p.text += AdifRecordText(c, entity, *p.names[i]);
    ++p.count;
  }
  return p;
}

}  // namespace

Status ExportAdif(LogStore& log, const DxccTable* dxcc,
                  const std::function<std::string(int)>& country_name,
                  const std::function<Status(std::string_view)>& sink, int* written) {
  *written = 0;
  if (Status s = sink(AdifHeaderText()); !s.ok()) return s;
  // The log is read in order in large pieces; a few workers make the text of the pieces ahead
  // while this thread writes them out in order.
  constexpr int32_t kChunk = 4096;
  const size_t workers = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
  std::deque<std::string> name_texts;  // stable addresses, looked up on this thread only
  std::map<int, const std::string*> names;
  auto name_of = [&](int country) {
    auto it = names.find(country);
    if (it != names.end()) return it->second;
    name_texts.push_back(country_name ? country_name(country) : std::string());
    return names[country] = &name_texts.back();
  };
  std::deque<std::future<ExportPiece>> ahead;
  auto write_front = [&]() -> Status {
    ExportPiece done = ahead.front().get();
    ahead.pop_front();
    *written += done.count;
    return sink(done.text);
  };
  Status result;
  for (int32_t first = 1; result.ok() && first < log.SlotCount(); first += kChunk) {
    ExportPiece p;
    p.slots.resize(static_cast<size_t>(std::min(kChunk, log.SlotCount() - first)) * kContactSize);
    if (!log.ReadSlots(first, p.slots)) {
      result = log.Failure("the log cannot be read");
      break;
    }
    ContactRecord c;
    for (size_t at = 0; at < p.slots.size(); at += kContactSize) {
      std::copy_n(p.slots.begin() + static_cast<long>(at), kContactSize, c.bytes.begin());
      p.names.push_back(c.DeleteMark() == 0 ? name_of(c.Country()) : nullptr);
    }
    ahead.push_back(std::async(std::launch::async, FormatPiece, std::move(p), dxcc));
    if (ahead.size() > 2 * workers) result = write_front();
  }
  while (!ahead.empty()) {
    Status s = write_front();
    if (result.ok()) result = s;
  }
  return result;
}

}  // namespace mx
