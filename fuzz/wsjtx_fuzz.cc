// Fuzz entry for the datagrams WSJT-X and JTDX send the logger: any bytes. Checked on every
// input, aborting on a broken invariant: a decoded QSO Logged has a call and times that give a
// civil date and a time of day in range; a Logged ADIF has its record.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "modules/wsjtx_message.h"

namespace {

void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "wsjtx fuzz: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mx::WsjtxMessage m;
  if (!mx::DecodeWsjtxDatagram(std::string_view(reinterpret_cast<const char*>(data), size), &m)
           .ok())
    return 0;
  if (m.type == mx::WsjtxType::kQsoLogged) {
    Require(!m.qso.dx_call.empty(), "a QSO without a call");
    for (const mx::WsjtxTime* t : {&m.qso.on, &m.qso.off}) {
      int y, mo, d, h, mi;
      t->Civil(&y, &mo, &d, &h, &mi);
      Require(mo >= 1 && mo <= 12 && d >= 1 && d <= 31 && h >= 0 && h < 24 && mi >= 0 && mi < 60,
              "a time out of range");
    }
  }
  if (m.type == mx::WsjtxType::kLoggedAdif) Require(!m.adif.empty(), "an empty ADIF record");
  return 0;
}
