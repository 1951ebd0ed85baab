// The datagrams WSJT-X and JTDX send to their "UDP Server" (the logger): the WSJT-X network
// protocol's framing (magic ADBCCBDA, schema, message type, the sender's id, all big-endian as
// Qt's QDataStream writes them) and the two messages the logger takes, "QSO Logged" (type 5)
// and "Logged ADIF" (type 12). Every other type is recognised and ignored. Decoding refuses
// short or inconsistent input instead of reading past it; texts are kept as the UTF-8 sent.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "modules/adif_reader.h"

namespace mx {

constexpr uint32_t kWsjtxMagic = 0xADBCCBDA;

enum class WsjtxType : uint32_t {
  kHeartbeat = 0,
  kStatus = 1,
  kDecode = 2,
  kQsoLogged = 5,
  kClose = 6,
  kLoggedAdif = 12,
};

// A QDateTime as sent: the day as a Julian day number, milliseconds since midnight, and
// whether it is UTC (timespec 1; 0 is local time, 2 an offset of offset_s seconds).
struct WsjtxTime {
  int64_t julian_day = 0;
  uint32_t ms = 0;
  uint8_t spec = 1;
  int32_t offset_s = 0;
  bool valid = false;  // a null QDateTime (julian day 0) is not
  // The civil date and time, in UTC when the sender gave UTC or an offset (local time is taken
  // as it is).
  void Civil(int* year, int* month, int* day, int* hour, int* minute) const;
};

struct WsjtxQso {
  WsjtxTime off, on;
  std::string dx_call, dx_grid, mode, report_sent, report_received, tx_power, comments, name;
  std::string operator_call, my_call, my_grid, exchange_sent, exchange_received;
  uint64_t tx_frequency_hz = 0;
};

struct WsjtxMessage {
  uint32_t schema = 0;
  WsjtxType type = WsjtxType::kHeartbeat;
  uint32_t raw_type = 0;
  std::string id;    // the sender ("WSJT-X", "JTDX")
  WsjtxQso qso;      // type 5
  std::string adif;  // type 12: one ADIF record (with or without a header)
};

// Decodes one datagram. kInvalid with the reason for a wrong magic, a schema above 3, a
// length that runs past the end, or a QSO Logged without a call or a valid time; other
// message types decode their header only.
Status DecodeWsjtxDatagram(std::string_view datagram, WsjtxMessage* out);

// The contacts a decoded message carries, as ADIF records the import reads: QSO Logged's
// fields under their ADIF names (QSO_DATE and TIME_ON of its start, FREQ in MHz), Logged
// ADIF's record as sent. None for other types; kInvalid when Logged ADIF's text is not ADIF.
Status WsjtxAdifRecords(const WsjtxMessage& message, std::vector<AdifRecord>* out);

}  // namespace mx
