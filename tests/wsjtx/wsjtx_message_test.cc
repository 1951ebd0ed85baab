// The WSJT-X datagrams the logger takes, as today's senders write them, and what it refuses.
#include "modules/wsjtx_message.h"

#include <gtest/gtest.h>

#include "wsjtx_datagram.h"

namespace mx {
namespace {

using testing::Datagram;

// The contact's time is compared as a civil date and time, so the conversion from day number and
// milliseconds is covered as well.
TEST(WsjtxMessage, AQsoLoggedOfWsjtxIsDecodedWithItsTimesInUtc) {
  WsjtxMessage m;
  ASSERT_TRUE(DecodeWsjtxDatagram(testing::Ft8QsoLogged(), &m).ok());
  EXPECT_EQ(m.type, WsjtxType::kQsoLogged);
  EXPECT_EQ(m.id, "WSJT-X");
  EXPECT_EQ(m.qso.dx_call, "JA1ABC");
  EXPECT_EQ(m.qso.mode, "FT8");
  EXPECT_EQ(m.qso.report_sent, "-12");
  EXPECT_EQ(m.qso.report_received, "-07");
  EXPECT_EQ(m.qso.tx_frequency_hz, 14075500u);
  EXPECT_EQ(m.qso.my_call, "W1AW");
  int y, mo, d, h, mi;
  m.qso.on.Civil(&y, &mo, &d, &h, &mi);
  EXPECT_EQ(std::vector<int>({y, mo, d, h, mi}), std::vector<int>({2026, 12, 21, 19, 44}));
}

TEST(WsjtxMessage, CivilDatesOfBothCenturiesAndOffsets) {
  // A time is a Julian day number, milliseconds since midnight, a kind (1 for UTC, 2 for an offset
  // from UTC) and that offset in seconds. Civil must return UTC: 00:30 at 3600 seconds east is
  // 23:30 of the day before. Days 2460004 and 2460005 step from 28 February to 1 March, as 2023 is
  // no leap year.
  struct Case {
    int64_t jd;
    uint32_t ms;
    uint8_t spec;
    int32_t offset_s;
    int y, mo, d, h, mi;
  } cases[] = {
      {testing::kJd19991231, 23 * 3600000u + 59 * 60000u, 1, 0, 1999, 12, 31, 23, 59},
      {testing::kJd19991231 + 1, 0, 1, 0, 2000, 1, 1, 0, 0},
      {testing::kJd20261221, 30 * 60000u, 2, 3600, 2026, 12, 20, 23, 30},  // UTC+1 at 00:30
      {2460004, 12 * 3600000u, 1, 0, 2023, 2, 28, 12, 0},
      {2460005, 12 * 3600000u, 1, 0, 2023, 3, 1, 12, 0},
  };
  for (const Case& c : cases) {
    WsjtxTime t{c.jd, c.ms, c.spec, c.offset_s, true};
    int y, mo, d, h, mi;
    t.Civil(&y, &mo, &d, &h, &mi);
    EXPECT_EQ(std::vector<int>({y, mo, d, h, mi}), std::vector<int>({c.y, c.mo, c.d, c.h, c.mi}))
        << c.jd;
  }
}

TEST(WsjtxMessage, AnOlderSenderWithoutTheLaterFieldsAndLoggedAdif) {
  std::string full = testing::Ft8QsoLogged();
  // An older JTDX ends after the second time: the operator's fields are not sent.
  std::string older = full.substr(0, full.size() - 5 * 4 - 4 - 4);
  // The cut takes 5 * 4 + 4 + 4 = 28 bytes off the end, the operator's own call among them.
  // Decoding must still succeed and leave my_call empty.
  WsjtxMessage m;
  ASSERT_TRUE(DecodeWsjtxDatagram(older, &m).ok());
  EXPECT_EQ(m.qso.dx_call, "JA1ABC");
  EXPECT_EQ(m.qso.my_call, "");

  std::string adif = "<call:6>JA1ABC <mode:3>FT8 <qso_date:8>20261221 <eor>";
  // The same m takes all three datagrams, so each decode has to replace the type and id left by
  // the one before.
  ASSERT_TRUE(DecodeWsjtxDatagram(Datagram().Header(12, "JTDX").Text(adif).str(), &m).ok());
  EXPECT_EQ(m.type, WsjtxType::kLoggedAdif);
  EXPECT_EQ(m.id, "JTDX");
  EXPECT_EQ(m.adif, adif);

  ASSERT_TRUE(DecodeWsjtxDatagram(Datagram().Header(0).U(3, 4).Text("2.6.1").str(), &m).ok());
  EXPECT_EQ(m.type, WsjtxType::kHeartbeat);  // recognised and left alone
}

TEST(WsjtxMessage, MalformedDatagramsAreRefusedNamingWhy) {
  const std::string good = testing::Ft8QsoLogged();
  // Each row breaks one thing. Three bytes are fewer than the four of the magic number, and
  // ADBCCBDB differs from it in the last digit. Schema 4 is refused although the rest of the
  // header is good. The length 100 announces far more bytes than follow it.
  struct Case {
    std::string datagram;
    const char* why;
  } cases[] = {
      {"", "not a WSJT-X message"},
      {"\xAD\xBC\xCB", "not a WSJT-X message"},
      {Datagram().U(0xADBCCBDB, 4).U(2, 4).U(5, 4).str(), "not a WSJT-X message"},
      {Datagram().Header(5, "WSJT-X", 4).str(), "schema not understood"},
      {Datagram().U(0xADBCCBDA, 4).U(2, 4).U(5, 4).U(100, 4).Text("x").str(), "a header cut short"},
      {good.substr(0, 40), "a QSO Logged message cut short"},
      {testing::Ft8QsoLogged(""), "a QSO Logged message without a call"},
      {testing::Ft8QsoLogged("JA1ABC", 0), "a QSO Logged message without a valid time"},
      {Datagram().Header(12).Null().str(), "a Logged ADIF message without its record"},
  };
  for (const Case& c : cases) {
    WsjtxMessage m;
    // The text must match in full, so each refusal has to come from its own check and not from an
    // earlier one.
    Status s = DecodeWsjtxDatagram(c.datagram, &m);
    EXPECT_EQ(s.message(), std::string("WSJT-X datagram: ") + c.why) << c.why;
  }
  // Every cut of a good datagram is refused or, past the optional fields, decodes whole.
  for (size_t n = 0; n < good.size(); ++n) {
    // A fresh message for each cut, so that a call decoded from a longer or shorter cut cannot
    // satisfy the check below.
    WsjtxMessage m;
    if (DecodeWsjtxDatagram(good.substr(0, n), &m).ok()) {
      EXPECT_EQ(m.qso.dx_call, "JA1ABC") << n;
    }
  }
}

}  // namespace
}  // namespace mx
