// The entry screen in the running program: keys typed from the logo to the confirmed Esc,
// with the idle hook keeping the clock and the ID timer going on the fake clock.
#include <gtest/gtest.h>

#include <fstream>

#include "app/start_up.h"
#include "app/station_duties.h"
#include "config/default_config.h"
#include "logdb/contact_record.h"
#include "logdb/log_store.h"
#include "platform/keys.h"
#include "test_station.h"

namespace mx {
namespace {

namespace key = platform::key;
using platform::AltKey;

void WriteFile(const std::string& path, std::span<const uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

class WholeProgramTest : public ::testing::Test {
 protected:
  // A station directory with the program, a configuration and minimal country tables.
  void SetUp() override {
    WriteFile(t_.dir + "marantix", std::vector<uint8_t>{});
    config_ = DefaultConfig({41.714775, -72.727260}, 5);
    std::vector<uint8_t> countries(2 * 294, 0);
    const char name[] = "\x03USA";
    std::copy(name, name + 4, countries.begin() + 6);
    WriteFile(t_.dir + "COUNTRY.PBF", countries);
    WriteFile(t_.dir + "ASSIGN.PBF", std::vector<uint8_t>(14400, 0));
    args_.start_path = t_.dir + "marantix";
    args_.cwd = t_.dir;
  }
  // The program's own idle duties, noting what the entry showed at each clock update (the
  // exit puts the screen and the station back, so the tests look at these).
  struct WatchedDuties : app::StationDuties {
    explicit WatchedDuties(testing::TestStation& t) : StationDuties(*t.station), t(t) {}
    void UpdateClock() override {
      StationDuties::UpdateClock();
      time = t.station->contact.Time();
      call = t.station->contact.Call();
      status = t.console.Screen().RowText(25);
    }
    testing::TestStation& t;
    std::string time, status, call;
  };
  int Run() {
    WriteFile(t_.dir + "CONFIG.REC", EncodeConfig(config_));
    return app::RunMarantix(*t_.station, args_, duties_).exit_code;
  }
  std::vector<ContactRecord> Stored() {
    LogStore log(t_.fs, t_.dir + "MARANTIX");
    std::vector<std::pair<int32_t, ContactRecord>> all;
    std::vector<ContactRecord> out;
    if (log.Open() && log.ListContacts(3, "", std::string(10, '\xFF'), 100, &all))
      for (auto& [n, c] : all) out.push_back(c);
    return out;
  }
  testing::TestStation t_;
  WatchedDuties duties_{t_};
  ConfigRecord config_;
  app::StartArgs args_;
};

TEST_F(WholeProgramTest, AContactTypedUnderAutopilotIsStoredWithTheClockOfItsCall) {
  config_.StartInUtc = "Y";  // UtcOffset 5, west: 12:00 local is 17:00 UTC
  config_.CountryPromptAtCall = "N";
  t_.console.Type(" ");                        // past the logo
  t_.console.Type("w1aw").Press(key::kEnter);  // call
  t_.console.Pause(150000);                    // two and a half minutes pass meanwhile
  t_.console.Type("599").Press(key::kEnter).Press(key::kEnter);
  t_.console.Type("hiram").Press(key::kEnter).Press(key::kEnter);  // name, location
  t_.console.Type("y").Press(key::kEnter).Press(key::kEnter);      // QSL letters
  t_.console.Type("y");                                            // "Add this record?"
  t_.console.Press(key::kEsc).Type("y");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(t_.console.KeysLeft(), 0u);
  std::vector<ContactRecord> log = Stored();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].Call(), "W1AW       ");
  EXPECT_EQ(log[0].Date(), "930215");
  EXPECT_EQ(log[0].Time(), "1700");
  EXPECT_EQ(log[0].RstReceived(), "599");
  EXPECT_EQ(log[0].Band(), "20 ");
  EXPECT_EQ(log[0].Name().substr(0, 5), "hiram");
  EXPECT_EQ(log[0].QslSent(), "Y");
  EXPECT_EQ(log[0].QslReceived(), "N");
  // The clock went on on the entry row meanwhile.
  EXPECT_EQ(duties_.time, "1702");
}

TEST_F(WholeProgramTest, UtcKeyRefillsTheClockAtTheNextIdlePass) {
  config_.StartInUtc = "N";
  t_.console.Type(" ").Pause(2000);
  t_.console.Press(AltKey('L')).Pause(50);
  t_.console.Press(key::kEsc).Type("y");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(duties_.status.substr(29, 5), " UTC ");
  EXPECT_EQ(duties_.time, "1700");
}

TEST_F(WholeProgramTest, AKeyOnTheBlankedScreenBringsItBackAndIsSwallowed) {
  t_.console.Type(" ").Type("k1").Press(platform::key::F(3)).Pause(2000);
  t_.console.Type("x").Pause(2000);  // wakes the screen; a Down arrow takes its place
  t_.console.Press(key::kEsc).Type("y");
  EXPECT_EQ(Run(), 0);
  EXPECT_NE(duties_.status.find("F1 - HELP"), std::string::npos);
  EXPECT_EQ(duties_.call, "K1         ");
}

TEST_F(WholeProgramTest, IdTimerCountsWhileTheEntryWaits) {
  t_.console.Type(" ").Press(AltKey('T')).Pause(18 * 55 + 19 * 55 + 500);
  t_.console.Press(key::kEsc).Type("y");
  EXPECT_EQ(Run(), 0);
  std::string status = duties_.status;
  EXPECT_EQ(status.substr(71, 3), "ON ");
  EXPECT_EQ(status.substr(74, 4), "9:57");
}

}  // namespace
}  // namespace mx
