// Contacts handed over by WSJT-X: each datagram as the socket delivers it, through the store of
// the running station (its checks, its country of the call, its counters and its log).
#include "modules/wsjtx_listener.h"

#include <gtest/gtest.h>

#include <string>

#include "counting_station.h"
#include "countries/assign_table.h"
#include "countries/country_record.h"
#include "countries/country_tables.h"
#include "logdb/log_store.h"
#include "platform/fake_network.h"
#include "radio/band_mode.h"
#include "windows/window_ids.h"
#include "windows/window_stack.h"
#include "wsjtx_datagram.h"

namespace mx {
namespace {

using testing::Datagram;
using testing::Ft8LoggedAdif;
using testing::Ft8QsoLogged;

// Country number given to each J call here. The table entry is kCountryEntryBase plus this number,
// and the worked counters are read back under it.
constexpr int kJapan = 5;

// Each test gets a whole station with a fake network and fake files, so a datagram takes the full
// way from socket to log. The listener is started in the constructor, so a test only has to
// deliver.
class WsjtxListenerTest : public ::testing::Test {
 protected:
  WsjtxListenerTest() {
    Station& st = *t.station;
    st.program_dir = t.dir;
    // Every call of J goes to Japan.
    AssignTable assign;
    // Columns run from 1 to kAssignColumns inclusive, so no second character after J can lead
    // anywhere else.
    for (int c = 1; c <= kAssignColumns; ++c)
      assign.SetEntry(CharIndex('J'), c, static_cast<int16_t>(kCountryEntryBase + kJapan));
    std::unique_ptr<platform::File> file;
    // Opened for writing too, because storing a contact counts into this file. Ownership then
    // passes to the CountryTables.
    EXPECT_TRUE(t.fs.Open(t.dir + "COUNTRY.PBF", platform::OpenMode::kReadWrite, &file).ok());
    st.countries = std::make_shared<CountryTables>(std::move(file), assign);
    st.network = &net;
    StartWsjtxListener(st);
  }

  // Delivering only queues the datagram; the idle pass is what reads and stores it. A test that
  // needs the two apart calls them itself.
  void Deliver(const std::string& datagram) {
    net.Deliver("127.0.0.1", 2237, datagram);
    WsjtxIdle(*t.station);
  }
  // The end key of ten 0xFF bytes sorts above digits and letters, so only the limit of 100 can cut
  // the list. Contacts come back newest first, which the tests rely on when they index the result.
  std::vector<ContactRecord> Logged() {
    std::vector<std::pair<int32_t, ContactRecord>> all;
    EXPECT_TRUE(t.station->log->ListContacts(3, "", std::string(10, '\xFF'), 100, &all));
    std::vector<ContactRecord> out;
    for (auto& [recno, c] : all) out.push_back(c);
    return out;
  }
  // A number without a record fails the expectation but does not stop the test; the caller then
  // gets a blank record.
  CountryRecord Country(int n) {
    CountryRecord rec;
    bool found = false;
    EXPECT_TRUE(t.station->countries->ReadCountry(n, rec, &found).ok() && found);
    return rec;
  }
  std::string Row(int row) { return t.console.Screen().RowText(row); }
  WsjtxListener& listener() { return *t.station->wsjtx; }
  // The read status is dropped, since the file need not exist when nothing was refused.
  std::string Rejects() {
    std::vector<uint8_t> bytes;
    (void)t.fs.ReadAll(t.dir + kWsjtxRefusedFile, &bytes);
    return std::string(bytes.begin(), bytes.end());
  }

  // Declared before the station so that it is destroyed after it: the station keeps a plain
  // pointer to this network.
  platform::FakeNetwork net;
  testing::CountingStation t{10, [](int) { return 25; }};
};

TEST_F(WsjtxListenerTest, BothMessagesOfOneContactStoreItOnceCountedAndShown) {
  Deliver(Ft8QsoLogged("JA1ABC"));
  // Both later deliveries carry the contact just stored, so they must raise counts.already to 2
  // and leave stored at 1 and the country's counter at 1.
  Deliver(Ft8LoggedAdif("JA1ABC"));
  Deliver(Ft8QsoLogged("JA1ABC"));  // sent again, as a relay in between may
  std::vector<ContactRecord> log = Logged();
  ASSERT_EQ(log.size(), 1u);
  const ContactRecord& c = log[0];
  // Fields come back at their fixed width, padded with blanks: 11 characters for the call, 3 for
  // the band.
  EXPECT_EQ(c.Call(), "JA1ABC     ");
  EXPECT_EQ(c.Date(), "261221");
  EXPECT_EQ(c.Time(), "1944");
  EXPECT_EQ(c.Band(), "20 ");
  EXPECT_EQ(c.Mode(), "FT8");
  EXPECT_EQ(c.RstSent(), "-12");
  EXPECT_EQ(c.RstReceived(), "-07");
  EXPECT_EQ(c.Country(), kJapan);
  EXPECT_EQ(c.CqZone(), 25);
  EXPECT_EQ(Country(kJapan).Worked(BandNumber("20 "), 3), 1);  // counted in the digital column
  EXPECT_EQ(listener().counts.stored, 1);
  EXPECT_EQ(listener().counts.already, 2);
  EXPECT_NE(Row(24).find("WSJT-X: JA1ABC 20 FT8 1944 logged"), std::string::npos) << Row(24);
  EXPECT_NE(Row(8).find("JA1ABC"), std::string::npos) << Row(8);
}

TEST_F(WsjtxListenerTest, EachKindOfDatagramEndsAsItShould) {
  const std::string qso = Ft8QsoLogged("JA2XYZ");
  // The length in "<call:9>JA1" promises nine characters where three follow, which makes that
  // record malformed. A well-formed record with an unknown mode is refused instead.
  const struct {
    const char* what;
    std::string datagram;
    WsjtxResult result;
    size_t logged;  // contacts in the log afterwards
  } cases[] = {
      {"a heartbeat", Datagram().Header(0).U(3, 4).Text("2.6.1").Text("").str(),
       WsjtxResult::kIgnored, 0},
      {"not a WSJT-X message", "hello", WsjtxResult::kMalformed, 0},
      {"cut short", qso.substr(0, qso.size() - 40), WsjtxResult::kMalformed, 0},
      {"Logged ADIF that is not ADIF", Datagram().Header(12).Text("<call:9>JA1").str(),
       WsjtxResult::kMalformed, 0},
      {"a mode the log has no place for", Ft8LoggedAdif("JA3AAA", "XYZZY"), WsjtxResult::kRefused,
       0},
      {"the 1990s beside this century", Ft8QsoLogged("JA4BBB", testing::kJd19991231),
       WsjtxResult::kStored, 1},
      {"a name in UTF-8", Ft8LoggedAdif("JA5CCC", "FT8", "20261221", "J\xC3\xBCrgen"),
       WsjtxResult::kStored, 2},
  };
  // The cases share one station, so their order matters: the first five store nothing, then the
  // count goes to 1 and 2. The direct call gives the result of each datagram, which an idle pass
  // would not.
  for (const auto& c : cases) {
    EXPECT_EQ(TakeWsjtxDatagram(*t.station, c.datagram), c.result) << c.what;
    EXPECT_EQ(Logged().size(), c.logged) << c.what;
  }
  // The foreign text, the cut message and the bad ADIF. The refused mode is not among them.
  EXPECT_EQ(listener().counts.malformed, 3);
  EXPECT_NE(Rejects().find("<CALL:6>JA3AAA"), std::string::npos) << Rejects();
  std::vector<ContactRecord> log = Logged();
  // As plain text 991231 would sort above 261221, so this order holds only if the century is taken
  // into account.
  EXPECT_EQ(log[0].Date(), "261221");  // newest first across the century
  // The two UTF-8 bytes C3 BC end up as the single byte 81, the same letter in code page 437.
  EXPECT_EQ(log[0].Name().substr(0, 6), "J\x81rgen");
  EXPECT_EQ(log[1].Date(), "991231");
}

TEST_F(WsjtxListenerTest, AContactTheLogCannotTakeIsSaidAndKept) {
  t.fs.FailAt(1, ENOSPC, false, "MARANTIX.DAT");  // one write: the store undoes it
  EXPECT_EQ(TakeWsjtxDatagram(*t.station, Ft8QsoLogged("JA6DDD")), WsjtxResult::kFailed);
  WsjtxIdle(*t.station);
  EXPECT_NE(Row(24).find("JA6DDD NOT logged, see WSJTXREJ.ADI"), std::string::npos) << Row(24);
  EXPECT_NE(Rejects().find("No space left on device"), std::string::npos) << Rejects();
  EXPECT_NE(Rejects().find("<CALL:6>JA6DDD"), std::string::npos);
  t.fs.Heal();
  // The contact was not stored, so it must leave no count behind. The next attempt must then give
  // kStored: a failed contact may not be taken for a duplicate.
  EXPECT_EQ(Country(kJapan).Worked(BandNumber("20 "), 3), 0);
  EXPECT_EQ(TakeWsjtxDatagram(*t.station, Ft8QsoLogged("JA6DDD")), WsjtxResult::kStored);
  EXPECT_EQ(Logged().size(), 1u);
}

TEST_F(WsjtxListenerTest, AWindowOverTheEntryScreenHoldsTheDatagramsBack) {
  Station& st = *t.station;
  net.Deliver("127.0.0.1", 2237, Ft8QsoLogged("JA7EEE"));
  st.windows->ShowWindow(win::kAreusure, 0, false);
  EXPECT_EQ(WsjtxWakeFd(st), -1);  // not polled, so the wait does not spin on it
  // This pass must leave the datagram waiting in the socket, because the same one is expected in
  // the log once the window is gone.
  WsjtxIdle(st);
  EXPECT_TRUE(Logged().empty());
  st.windows->RemoveWindow(0);
  EXPECT_GE(WsjtxWakeFd(st), 0);
  WsjtxIdle(st);
  EXPECT_EQ(Logged().size(), 1u);
}

// Builds its own station because the fixture starts the listener before a test could change the
// port.
TEST(WsjtxListenerStart, PortZeroListensNowhereAndABusyPortIsSaid) {
  testing::CountingStation t{10, [](int) { return 25; }};
  platform::FakeNetwork net;
  t.station->network = &net;
  t.station->settings.wsjtx_port = 0;
  StartWsjtxListener(*t.station);
  EXPECT_EQ(t.station->wsjtx, nullptr);

  t.station->settings.wsjtx_port = 2237;
  // Has to stay alive past the start call, since it is what keeps the port taken.
  std::unique_ptr<platform::DatagramSocket> other = net.NewDatagramSocket();  // another logger
  ASSERT_TRUE(other->Bind("127.0.0.1", 2237).ok());
  StartWsjtxListener(*t.station);
  // Unlike with port 0, a listener object exists here, but it has no descriptor to wait on.
  ASSERT_NE(t.station->wsjtx, nullptr);
  EXPECT_EQ(WsjtxWakeFd(*t.station), -1);
  EXPECT_NE(t.console.Screen().RowText(24).find("cannot listen on UDP 2237"), std::string::npos);
}

}  // namespace
}  // namespace mx
