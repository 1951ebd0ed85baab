#include "setup/setup_document.h"

#include "config/default_config.h"
#include "packet/station_call.h"
#include "platform/file_system.h"

namespace mx {
namespace {

std::vector<uint8_t> RecordBytes(const ConfigRecord& c) {
  auto bytes = EncodeConfig(c);
  return {bytes.begin(), bytes.end()};
}

}  // namespace

bool SetupDocument::Changed() const {
  return !existed || RecordBytes(model.config) != saved_record || model.call != saved_call;
}

Status OpenSetup(platform::FileSystem& fs, const std::string& path, int hours_to_utc,
                 SetupDocument* doc) {
  SetupDocument d;
  d.path = path;
  d.call_path = platform::DirName(path) + kStationCallFile;
  std::vector<uint8_t> bytes;
  if (fs.Exists(path)) {
    Status s = fs.ReadAll(path, &bytes);
    if (!s.ok()) return s;
    if (bytes.size() < kConfigRecordSize)
      return Status::Error(StatusCode::kCorrupt, path +
                                                     " is shorter than one 435-byte record; "
                                                     "it was left as it is");
    s = DecodeConfig(std::span(bytes).first(kConfigRecordSize), &d.model.config);
    if (!s.ok()) return s;
    d.existed = true;
    d.saved_record.assign(bytes.begin(), bytes.begin() + kConfigRecordSize);
    d.tail.assign(bytes.begin() + kConfigRecordSize, bytes.end());
  } else {
    d.model.config = DefaultConfig(StationPosition{}, hours_to_utc);
    d.saved_record = RecordBytes(d.model.config);
  }
  std::vector<uint8_t> call;
  if (fs.Exists(d.call_path) && fs.ReadAll(d.call_path, &call).ok())
    d.saved_call =
        StationCallOf(std::string_view(reinterpret_cast<const char*>(call.data()), call.size()));
  d.model.call = d.saved_call;
  *doc = std::move(d);
  return Status::Ok();
}

Status SaveSetup(platform::FileSystem& fs, SetupDocument* doc) {
  if (auto bad = FirstInvalidField(doc->model)) {
    const SetupField& f = SetupFields()[bad->first];
    return Status::Error(StatusCode::kInvalid, f.label + ": " + bad->second);
  }
  std::vector<uint8_t> record = RecordBytes(doc->model.config);
  if (!doc->existed || record != doc->saved_record) {
    std::vector<uint8_t> bytes = record;
    bytes.insert(bytes.end(), doc->tail.begin(), doc->tail.end());
    Status s = fs.WriteAllAtomic(doc->path, bytes);
    if (!s.ok()) return s;
    doc->existed = true;
    doc->saved_record = record;
  }
  if (doc->model.call != doc->saved_call) {
    Status s = doc->model.call.empty()
                   ? (fs.Exists(doc->call_path) ? fs.Remove(doc->call_path) : Status::Ok())
                   : WriteStationCall(fs, doc->call_path, doc->model.call);
    if (!s.ok())
      return Status::Error(s.code(),
                           "the settings were saved, the call sign was not: " + s.message(),
                           s.sys_errno());
    doc->saved_call = doc->model.call;
  }
  return Status::Ok();
}

}  // namespace mx
