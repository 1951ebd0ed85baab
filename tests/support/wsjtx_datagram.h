// Datagrams as WSJT-X and JTDX write them (Qt's QDataStream, big-endian), built field by field
// for the tests, independently of the decoder.
#pragma once

#include <cstdint>
#include <string>

namespace mx::testing {

// Builds a datagram by appending to one byte string, each call returning the object so that fields
// chain in wire order. Numbers go out high byte first, and texts carry a four-byte length ahead of
// their bytes. The two contact helpers below chain a header and a message body, so the order of
// their calls is the message layout.
class Datagram {
 public:
  Datagram& U(uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) s_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return *this;
  }
  // The comma operator fixes the order: the length is appended first, then the bytes. An empty
  // text is therefore four zero bytes, which differs from Null(), whose length is FFFFFFFF with
  // nothing after it.
  Datagram& Text(const std::string& t) { return U(t.size(), 4), s_ += t, *this; }
  Datagram& Null() { return U(0xFFFFFFFFu, 4); }
  Datagram& Time(int64_t julian_day, uint32_t ms, uint8_t spec = 1) {
    return U(static_cast<uint64_t>(julian_day), 8).U(ms, 4).U(spec, 1);
  }
  Datagram& Header(uint32_t type, const std::string& id = "WSJT-X", uint32_t schema = 2) {
    return U(0xADBCCBDA, 4).U(schema, 4).U(type, 4).Text(id);
  }
  const std::string& str() const { return s_; }

 private:
  std::string s_;
};

constexpr int64_t kJd20261221 = 2461396;  // 2026-12-21
constexpr int64_t kJd19991231 = 2451544;  // 1999-12-31

// QSO Logged of an FT8 contact on 20 m, 19:44 UTC on 2026-12-21, as WSJT-X 2.6 sends it.
inline std::string Ft8QsoLogged(const std::string& call = "JA1ABC", int64_t jd = kJd20261221) {
  // Milliseconds since midnight: 19 * 60 + 44 = 1184 minutes, times 60000 = 71040000.
  const uint32_t at = (19 * 60 + 44) * 60000u;
  // The end time comes first, 15 seconds after the start; the start follows the name.
  return Datagram()
      .Header(5)
      .Time(jd, at + 15000)
      .Text(call)
      .Text("PM95")
      .U(14074000 + 1500, 8)
      .Text("FT8")
      .Text("-12")
      .Text("-07")
      .Text("100")
      .Text("tnx FB")
      .Text("Taro")
      .Time(jd, at)
      .Text("")
      .Text("W1AW")
      .Text("FN31")
      .Text("")
      .Text("")
      .Text("")
      .str();
}

// The length counts bytes of the value, so call JA1ABC becomes "<call:6>JA1ABC " with a closing
// blank outside the count.
inline std::string AdifField(const std::string& name, const std::string& value) {
  return "<" + name + ":" + std::to_string(value.size()) + ">" + value + " ";
}

// Logged ADIF of the contact Ft8QsoLogged describes, in the shape WSJT-X 2.6 writes it.
inline std::string Ft8LoggedAdif(const std::string& call = "JA1ABC",
                                 const std::string& mode = "FT8",
                                 const std::string& date = "20261221",
                                 const std::string& name = "Taro") {
  auto f = AdifField;
  std::string adif = "\n" + f("adif_ver", "3.1.0") + "\n" + f("programid", "WSJT-X") + "\n<EOH>\n" +
                     f("call", call) + f("gridsquare", "PM95") + f("mode", mode) +
                     f("rst_sent", "-12") + f("rst_rcvd", "-07") + f("qso_date", date) +
                     f("time_on", "194400") + f("qso_date_off", date) + f("time_off", "194515") +
                     f("band", "20m") + f("freq", "14.075500") + f("station_callsign", "W1AW") +
                     f("my_gridsquare", "FN31") + f("tx_pwr", "100") + f("name", name) + "<EOR>";
  return Datagram().Header(12).Text(adif).str();
}

}  // namespace mx::testing
