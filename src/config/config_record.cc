/*
 * Converts between the 435 bytes of the settings file and the record in memory, using two visitors
 * over the same field list. Decoding first copies the input into the record's raw bytes and reads
 * the fields from that copy. Encoding starts from those raw bytes and lays the current field
 * values over them. Loading cuts the file to one record before decoding.
 */
#include "config/config_record.h"

#include <algorithm>

#include "base/bytes.h"
#include "base/real48.h"
#include "config/config_fields.h"
#include "platform/file_system.h"

namespace mx {
namespace {

struct Decoder {
  std::span<const uint8_t> b;
  void Real(const char*, size_t off, double& v) { v = DecodeReal48(b.subspan(off).first<6>()); }
  void Text(const char*, size_t off, size_t w, std::string& v) { v = GetText(b, off, w); }
  void U8(const char*, size_t off, uint8_t& v) { v = GetU8(b, off); }
  void I8(const char*, size_t off, int8_t& v) { v = static_cast<int8_t>(GetU8(b, off)); }
  void U16(const char*, size_t off, uint16_t& v) { v = GetU16(b, off); }
  void I16(const char*, size_t off, int16_t& v) { v = GetI16(b, off); }
  void Char(const char*, size_t off, uint8_t& v) { v = GetU8(b, off); }
};

// The buffer must already hold the record's raw bytes before the visit, because Real and Text
// compare against what is there before writing.
struct Encoder {
  std::span<uint8_t> b;
  void Real(const char*, size_t off, const double& v) {
    // Keep the stored bytes when they already hold this value, so an unchanged record is
    // written back byte for byte.
    if (DecodeReal48(std::span<const uint8_t>(b).subspan(off).first<6>()) == v) return;
    Real48Bytes r = EncodeReal48(v);
    std::copy(r.begin(), r.end(), b.begin() + static_cast<long>(off));
  }
  void Text(const char*, size_t off, size_t w, const std::string& v) {
    if (GetText(b, off, w) == v) return;  // unchanged: keep the stored bytes as they are
    PutText(b, off, w, v);
  }
  void U8(const char*, size_t off, const uint8_t& v) { PutU8(b, off, v); }
  // A negative value is stored as its two's complement byte, so -1 becomes 255, and the decoder's
  // cast turns it back.
  void I8(const char*, size_t off, const int8_t& v) { PutU8(b, off, static_cast<uint8_t>(v)); }
  void U16(const char*, size_t off, const uint16_t& v) { PutU16(b, off, v); }
  void I16(const char*, size_t off, const int16_t& v) { PutI16(b, off, v); }
  void Char(const char*, size_t off, const uint8_t& v) { PutU8(b, off, v); }
};

}  // namespace

Status DecodeConfig(std::span<const uint8_t> bytes, ConfigRecord* out) {
  if (bytes.size() != kConfigRecordSize)
    return Status::Error(StatusCode::kCorrupt, "CONFIG.REC must hold one 435-byte record");
  // Decoding fills a local record that is moved out at the end, so a refused input leaves *out
  // untouched.
  ConfigRecord c;
  std::copy(bytes.begin(), bytes.end(), c.raw.begin());
  VisitConfigFields(c, Decoder{c.raw});
  *out = std::move(c);
  return Status::Ok();
}

std::array<uint8_t, kConfigRecordSize> EncodeConfig(const ConfigRecord& config) {
  std::array<uint8_t, kConfigRecordSize> out = config.raw;
  VisitConfigFields(config, Encoder{out});
  return out;
}

Status LoadConfiguration(platform::FileSystem& fs, const std::string& path, ConfigRecord* out) {
  std::vector<uint8_t> bytes;
  Status s = fs.ReadAll(path, &bytes);
  if (!s.ok()) return s;
  if (bytes.size() < kConfigRecordSize)
    return Status::Error(StatusCode::kCorrupt, path + " is shorter than one 435-byte record");
  // A longer file is accepted and only its first record used; DecodeConfig would refuse the extra
  // bytes.
  bytes.resize(kConfigRecordSize);
  return DecodeConfig(bytes, out);
}

std::string LogFileBase(const ConfigRecord& config, const std::string& dir) {
  std::string data_dir = platform::DosToPosix(config.DataDirectory);
  // An absolute data directory ignores dir. Nothing inserts a separator, so both parts must bring
  // their own: "base/" and "LOGS\" give "base/LOGS/MARANTIX".
  if (!data_dir.empty() && data_dir[0] == '/') return data_dir + "MARANTIX";
  return dir + data_dir + "MARANTIX";
}

}  // namespace mx
