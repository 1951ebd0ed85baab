/*
 * Loads a configuration record and its station settings into a SetupDocument and writes back what
 * the operator changed. OpenSetup fills the editable model and, beside it, a snapshot of what was
 * read; Changed and SaveSetup compare the two, so the snapshot is updated only once a write has
 * succeeded. SaveSetup validates the whole model first, then writes the record, then the settings.
 */
#include "setup/setup_document.h"

#include "config/default_config.h"
#include "config/station_settings.h"
#include "platform/file_system.h"

namespace mx {
namespace {

std::vector<uint8_t> RecordBytes(const ConfigRecord& c) {
  auto bytes = EncodeConfig(c);
  return {bytes.begin(), bytes.end()};
}

}  // namespace

bool SetupDocument::Changed() const {
  return !existed || RecordBytes(model.config) != saved_record || model.settings != saved_settings;
}

Status OpenSetup(platform::FileSystem& fs, const std::string& path, int hours_to_utc,
                 SetupDocument* doc) {
  // Everything is built in a local and moved to *doc at the end, so a failed open leaves the
  // caller's document as it was.
  SetupDocument d;
  d.path = path;
  d.settings_path = platform::DirName(path) + kStationSettingsFile;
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
  Status s = ReadStationSettings(fs, d.settings_path, &d.saved_settings);
  if (!s.ok()) return s;
  d.settings_existed = fs.Exists(d.settings_path);
  // The old call goes into the snapshot before the model is copied from it, so finding one does
  // not by itself count as a change.
  if (!d.saved_settings.call)
    d.saved_settings.call = ReadOldStationCall(fs, platform::DirName(path) + kOldStationCallFile);
  d.model.settings = d.saved_settings;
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
    // The write replaces the whole file, so the tail has to be appended again or it would be lost.
    bytes.insert(bytes.end(), doc->tail.begin(), doc->tail.end());
    Status s = fs.WriteAllAtomic(doc->path, bytes);
    if (!s.ok()) return s;
    doc->existed = true;
    doc->saved_record = record;
  }
  if (!doc->settings_existed || doc->model.settings != doc->saved_settings) {
    Status s = WriteStationSettings(fs, doc->settings_path, doc->model.settings);
    if (!s.ok())
      return Status::Error(
          s.code(),
          "CONFIG.REC was saved, " + std::string(kStationSettingsFile) + " was not: " + s.message(),
          s.sys_errno());
    doc->settings_existed = true;
    doc->saved_settings = doc->model.settings;
  }
  return Status::Ok();
}

}  // namespace mx
