// A reader over the datagram that refuses, rather than reads past, anything short; each
// field of QSO Logged in the order the protocol sends them.
#include "modules/wsjtx_message.h"

#include <cstdio>
#include <utility>

namespace mx {
namespace {

// A big-endian cursor whose failure sticks: once a read finds too few bytes, ok_ stays false and
// later reads give zero or an empty string, so a caller can read a run of fields and test ok()
// once. pos_ never passes the end, which keeps size() - pos_ from wrapping.
class Reader {
 public:
  explicit Reader(std::string_view b) : b_(b) {}
  bool ok() const { return ok_; }
  bool AtEnd() const { return pos_ >= b_.size(); }

  uint64_t Unsigned(size_t n) {
    if (!ok_ || b_.size() - pos_ < n) return ok_ = false, 0;
    uint64_t v = 0;
    // High byte first: the bytes 00 00 01 2C give 300. The cast keeps a char above 127 from being
    // sign-extended into the higher bytes.
    for (size_t i = 0; i < n; ++i) v = (v << 8) | static_cast<uint8_t>(b_[pos_ + i]);
    pos_ += n;
    return v;
  }
  // A QByteArray / utf8 string: quint32 length (0xFFFFFFFF for null) and the bytes.
  std::string Text() {
    uint32_t n = static_cast<uint32_t>(Unsigned(4));
    // A null string is a valid empty field. Without this test its marker would be taken as a
    // length and the message refused.
    if (!ok_ || n == 0xFFFFFFFFu) return {};
    if (b_.size() - pos_ < n) return ok_ = false, std::string();
    std::string s(b_.substr(pos_, n));
    pos_ += n;
    return s;
  }
  WsjtxTime Time() {
    WsjtxTime t;
    t.julian_day = static_cast<int64_t>(Unsigned(8));
    t.ms = static_cast<uint32_t>(Unsigned(4));
    t.spec = static_cast<uint8_t>(Unsigned(1));
    // The offset is present only for spec 2; reading it for another spec would shift every later
    // field by four bytes.
    if (t.spec == 2) t.offset_s = static_cast<int32_t>(Unsigned(4));
    // Time zones (spec 3) carry an IANA id the logger has no table for: refused.
    t.valid = ok_ && t.julian_day > 0 && t.julian_day < 5373484 && t.ms < 86400000u && t.spec <= 2;
    return t;
  }

 private:
  std::string_view b_;
  size_t pos_ = 0;
  bool ok_ = true;
};

Status Bad(const std::string& why) {
  return Status::Error(StatusCode::kInvalid, "WSJT-X datagram: " + why);
}

Status DecodeQsoLogged(Reader& r, WsjtxQso* q) {
  q->off = r.Time();
  q->dx_call = r.Text();
  q->dx_grid = r.Text();
  q->tx_frequency_hz = r.Unsigned(8);
  q->mode = r.Text();
  q->report_sent = r.Text();
  q->report_received = r.Text();
  q->tx_power = r.Text();
  q->comments = r.Text();
  q->name = r.Text();
  q->on = r.Time();
  if (!r.ok()) return Bad("a QSO Logged message cut short");
  // Later fields came with later versions; an older sender stops here.
  if (!r.AtEnd()) q->operator_call = r.Text();
  if (!r.AtEnd()) q->my_call = r.Text();
  if (!r.AtEnd()) q->my_grid = r.Text();
  if (!r.AtEnd()) q->exchange_sent = r.Text();
  if (!r.AtEnd()) q->exchange_received = r.Text();
  // The tests above let a sender stop between two fields. A field begun but cut short still clears
  // ok_ and is refused here.
  if (!r.ok()) return Bad("a QSO Logged message cut short");
  if (q->dx_call.empty()) return Bad("a QSO Logged message without a call");
  if (!q->off.valid || !q->on.valid) return Bad("a QSO Logged message without a valid time");
  return Status::Ok();
}

void AddField(AdifRecord* r, std::string_view name, const std::string& value) {
  // An empty value adds no field, so texts the sender left out do not appear in the record.
  if (!value.empty()) r->fields.push_back({std::string(name), value});
}

void AddTime(AdifRecord* r, const WsjtxTime& t, std::string_view date_name,
             std::string_view time_name) {
  int year, month, day, hour, minute;
  t.Civil(&year, &month, &day, &hour, &minute);
  char date[16], time[8];
  // Zero padding keeps the fixed widths: 5 March 2024 at 9:05 gives 20240305 and 0905. Seconds are
  // dropped, since Civil gives whole minutes.
  std::snprintf(date, sizeof date, "%04d%02d%02d", year, month, day);
  std::snprintf(time, sizeof time, "%02d%02d", hour, minute);
  AddField(r, date_name, date);
  AddField(r, time_name, time);
}

AdifRecord QsoLoggedRecord(const WsjtxQso& q) {
  AdifRecord r;
  AddField(&r, "CALL", q.dx_call);
  AddTime(&r, q.on, "QSO_DATE", "TIME_ON");
  AddTime(&r, q.off, "QSO_DATE_OFF", "TIME_OFF");
  // Hertz to megahertz without floating point: 7074000 gives 7 and 74000, and the padding to six
  // digits makes it 7.074000, not 7.74000. Zero means no frequency, so no field is added.
  if (q.tx_frequency_hz > 0) {
    char mhz[32];
    std::snprintf(mhz, sizeof mhz, "%llu.%06llu",
                  static_cast<unsigned long long>(q.tx_frequency_hz / 1000000),
                  static_cast<unsigned long long>(q.tx_frequency_hz % 1000000));
    AddField(&r, "FREQ", mhz);
  }
  const std::pair<const char*, const std::string&> texts[] = {
      {"MODE", q.mode},
      {"RST_SENT", q.report_sent},
      {"RST_RCVD", q.report_received},
      {"GRIDSQUARE", q.dx_grid},
      {"TX_PWR", q.tx_power},
      {"NAME", q.name},
      {"COMMENT", q.comments},
      {"OPERATOR", q.operator_call},
      {"STATION_CALLSIGN", q.my_call},
      {"MY_GRIDSQUARE", q.my_grid},
      {"STX_STRING", q.exchange_sent},
      {"SRX_STRING", q.exchange_received},
  };
  for (const auto& [name, value] : texts) AddField(&r, name, value);
  return r;
}

}  // namespace

void WsjtxTime::Civil(int* year, int* month, int* day, int* hour, int* minute) const {
  int64_t minutes = static_cast<int64_t>(ms / 60000);
  int64_t jd = julian_day;
  // An offset east of UTC is positive, so it is subtracted: 00:30 at 3600 seconds gives -30
  // minutes, which the loops below turn into 1410, or 23:30, on the day before.
  if (spec == 2) minutes -= offset_s / 60;  // to UTC
  while (minutes < 0) minutes += 1440, --jd;
  while (minutes >= 1440) minutes -= 1440, ++jd;
  // Julian day number to the Gregorian calendar (Richards' algorithm).
  int64_t f = jd + 1401 + (((4 * jd + 274277) / 146097) * 3) / 4 - 38;
  // For jd 2451545, f is 2452959, e 9811839, g 306 and h 1532, which gives day 1, month 1, year
  // 2000. The year is worked out from *month, so the month must be set first.
  int64_t e = 4 * f + 3, g = (e % 1461) / 4, h = 5 * g + 2;
  *day = static_cast<int>((h % 153) / 5 + 1);
  *month = static_cast<int>((h / 153 + 2) % 12 + 1);
  *year = static_cast<int>(e / 1461 - 4716 + (12 + 2 - *month) / 12);
  *hour = static_cast<int>(minutes / 60);
  *minute = static_cast<int>(minutes % 60);
}

Status DecodeWsjtxDatagram(std::string_view datagram, WsjtxMessage* out) {
  Reader r(datagram);
  WsjtxMessage m;
  // ok() is tested too, because a datagram of fewer than four bytes reads as 0.
  if (r.Unsigned(4) != kWsjtxMagic || !r.ok()) return Bad("not a WSJT-X message");
  m.schema = static_cast<uint32_t>(r.Unsigned(4));
  if (!r.ok() || m.schema == 0 || m.schema > 3) return Bad("schema not understood");
  m.raw_type = static_cast<uint32_t>(r.Unsigned(4));
  // A type other than the two handled below is no error: only its header is kept, and
  // WsjtxAdifRecords makes no records from it.
  m.type = static_cast<WsjtxType>(m.raw_type);
  m.id = r.Text();
  if (!r.ok()) return Bad("a header cut short");
  if (m.type == WsjtxType::kQsoLogged) {
    if (Status s = DecodeQsoLogged(r, &m.qso); !s.ok()) return s;
  } else if (m.type == WsjtxType::kLoggedAdif) {
    m.adif = r.Text();
    if (!r.ok() || m.adif.empty()) return Bad("a Logged ADIF message without its record");
  }
  *out = std::move(m);
  return Status::Ok();
}

Status WsjtxAdifRecords(const WsjtxMessage& message, std::vector<AdifRecord>* out) {
  // Cleared first, so out is empty for other types and when the ADIF text cannot be parsed.
  out->clear();
  if (message.type == WsjtxType::kQsoLogged) {
    out->push_back(QsoLoggedRecord(message.qso));
  } else if (message.type == WsjtxType::kLoggedAdif) {
    AdifFile file;
    if (Status s = ParseAdif(message.adif, &file); !s.ok())
      return Status::Error(StatusCode::kInvalid, "WSJT-X Logged ADIF: " + s.message());
    *out = std::move(file.records);
  }
  return Status::Ok();
}

}  // namespace mx
