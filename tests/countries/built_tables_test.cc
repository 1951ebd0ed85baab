// The tables marantix-countries makes from the system's cty.dat: the fixed numbers, the table
// limits, real calls resolved through them (exact calls and long prefixes included, on the
// entry screen, for spot marks and by the command), and a rebuild over a station with counts.
// Skipped where cty.dat is not installed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "countries/country_tables.h"
#include "countries/pick_list.h"
#include "countries/resolve_call.h"
#include "logdb/contact_record.h"
#include "packet/spot_rules.h"
#include "packet/spot_world.h"
#include "small_tables.h"
#include "table_builder.h"

namespace mx {
namespace {

constexpr const char* kCty = "/usr/share/hamradio-files/cty.dat";
constexpr const char* kScp = "/usr/share/hamradio-files/MASTER.SCP";

class BuiltTables : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::filesystem::exists(kCty)) return;
    input_ = new ctybuild::Input;
    output_ = new ctybuild::Output;
    std::string data = std::string(MX_SOURCE_DIR) + "/data/countries";
    ASSERT_TRUE(cty::ReadCty(kCty, &input_->cty).ok());
    ASSERT_TRUE(ctybuild::ReadSubEntries(data + "/us_states.csv", &input_->states).ok());
    ASSERT_TRUE(ctybuild::ReadSubEntries(data + "/ca_provinces.csv", &input_->provinces).ok());
    ASSERT_TRUE(ctybuild::ReadNameOverrides(data + "/names.csv", &input_->names).ok());
    Status s = ctybuild::Build(*input_, output_);
    ASSERT_TRUE(s.ok()) << s.ToString();
  }
  static void TearDownTestSuite() {
    delete input_;
    delete output_;
    input_ = nullptr;
    output_ = nullptr;
  }
  void SetUp() override {
    if (!output_) GTEST_SKIP() << "no " << kCty;
    ASSERT_TRUE(ctybuild::WriteTables(ts.dir, *output_).ok());
    ASSERT_TRUE(OpenCountryTables(*ts.station).ok());
  }
  std::string Name(int n) { return output_->records[n - 1].CountryName(); }
  int Resolve(const char* call) {
    int n = -1;
    contact.SetPaddedCall(call);
    EXPECT_TRUE(ResolveCall(*ts.station, call, &n, false, false, contact, false).ok());
    return n;
  }

  testing::TestStation ts;

 public:
  static ctybuild::Input* input_;
  static ctybuild::Output* output_;

 protected:
  ContactRecord contact;
};
ctybuild::Input* BuiltTables::input_ = nullptr;
ctybuild::Output* BuiltTables::output_ = nullptr;

TEST_F(BuiltTables, FixedNumbers) {
  // 340 entities and 61 states and provinces: the last entity is numbered after the 400 the
  // master totals count.
  EXPECT_EQ(ts.station->countries->CountryCount(), 401);
  EXPECT_EQ(Name(401), "Peter I I.");
  std::vector<std::string> picks;  // the country list offers it like any other
  ASSERT_TRUE(MakePickList(*ts.station->countries, &picks).ok());
  EXPECT_EQ(std::count(picks.begin(), picks.end(), PickEntry("Peter I I.", 401)), 1);
  struct Case {
    int n;
    const char* name;
  } cases[] = {{314, "United States"}, {324, "Canada"},    {328, "Alaska"},
               {329, "Hawaii"},        {63, "China"},      {70, "Antarctica"},
               {229, "Asiatic Russ."}, {247, "Australia"}, {386, "New Zealand"},
               {312, "Kermadec Is."},  {330, "Alabama"},   {377, "Wyoming"},
               {317, "Ontario"},       {385, "Nunavut"}};
  for (const Case& k : cases) EXPECT_EQ(Name(k.n), k.name) << k.n;
}

TEST_F(BuiltTables, RecordsAndRowsWithinTheirLimits) {
  for (size_t i = 0; i < output_->records.size(); ++i) {
    const CountryRecord& r = output_->records[i];
    if (r.Deleted()) continue;
    EXPECT_FALSE(r.CountryName().empty()) << i + 1;
    EXPECT_GE(r.CqZone(), 1) << i + 1;
    EXPECT_LE(r.CqZone(), 40) << i + 1;
  }
  const AssignTable& t = output_->assign;
  for (int row = kFirstChoiceRow; row <= kLastChoiceRow; ++row) {
    int choosable = 0;
    for (int n : ChoiceListRow(t, row)) {
      ASSERT_GE(n, 2);
      ASSERT_LE(n, kMaxCountryNumber);
      choosable += output_->records[n - 1].Choosable();
    }
    EXPECT_LE(choosable, kMaxChoosable) << row;
  }
  AssignTable patched = t;
  patched.ApplyStartupOverrides();
  EXPECT_EQ(patched, t) << "row 78 already holds what start-up writes there";
}

TEST_F(BuiltTables, RealCalls) {
  EXPECT_EQ(Resolve("VE3ABC"), 317);
  EXPECT_EQ(Resolve("VE3/W9QX"), 317);
  EXPECT_EQ(Name(Resolve("JA1XYZ")), "Japan");
  EXPECT_EQ(Resolve("KH6XX"), 329);
  EXPECT_EQ(Name(Resolve("FR5XY/G")), "Glorioso Is.");
  EXPECT_EQ(Resolve("VK6ABC"), 247);
  EXPECT_EQ(contact.CqZone(), 29);
  EXPECT_EQ(Resolve("UA9OXX"), 229);
  EXPECT_EQ(contact.CqZone(), 18);
  EXPECT_EQ(Resolve("ZL1ABC"), 386);
  EXPECT_EQ(Resolve("ZL8AA"), 312);
  EXPECT_EQ(Resolve("W6ABC"), 333);  // the one state of call area 6
  // W1AW: a choice among the New England states.
  Walk w = WalkCall(ts.station->countries->assign(), ts.station->countries->exact_calls(), "W1AW");
  ASSERT_EQ(w.kind, Walk::kChoiceList);
  std::vector<std::string> names;
  for (int n : ChoiceListRow(ts.station->countries->assign(), w.value)) names.push_back(Name(n));
  EXPECT_EQ(names, (std::vector<std::string>{"Connecticut", "Maine", "Massachusetts",
                                             "New Hampshire", "Rhode Island", "Vermont"}));
  EXPECT_EQ(Resolve("W1AW"), 999);  // no choice allowed: nothing decided
}

// The calls cty.dat lists whole or by a prefix beyond four characters, with the entity each
// must reach (the prefix table alone gives Antarctica, Italy, Fiji, ...).
struct OwnEntity {
  const char* call;
  const char* primary;  // cty.dat's primary prefix of the entity
};
constexpr OwnEntity kOwnEntities[] = {
    {"3Y0J", "3Y/b"},   {"VK0EK", "VK0H"}, {"4U1UN", "4U1U"}, {"4U1ITU", "4U1I"},
    {"3D2CR", "3D2/c"}, {"VK9FC", "VK9C"}, {"3Y0X", "3Y/p"},  {"PP0ZFA", "PY0F"},
    {"4U1VIC", "OE"},  // Vienna is counted as Austria (WAE-only entity)
    {"JA1XYZ", "JA"},   {"VK6ABC", "VK"},
};

int NumberOf(const char* primary) {
  int e = BuiltTables::input_->cty.Find(primary);
  return e < 0 ? -1 : BuiltTables::output_->entity_number[e];
}

TEST_F(BuiltTables, ExactCallsAndLongPrefixesReachTheirOwnEntities) {
  for (const OwnEntity& k : kOwnEntities) EXPECT_EQ(Resolve(k.call), NumberOf(k.primary)) << k.call;
  // The prefix table keeps deciding where an exact call would take a state choice away.
  EXPECT_EQ(Resolve("W1AW"), 999);
}

// A spot is Have! when the call's own entity was worked, whatever its prefix's entity holds.
TEST_F(BuiltTables, SpotMarksJudgeTheCallsOwnEntity) {
  Station& st = *ts.station;
  for (const OwnEntity& k : kOwnEntities) {
    SCOPED_TRACE(k.call);
    int n = NumberOf(k.primary);
    CountryRecord rec;
    bool found = false;
    ASSERT_TRUE(st.countries->ReadCountry(n, rec, &found).ok() && found);
    rec.SetWorked(5, 1, 1);  // 20 m CW
    ASSERT_TRUE(st.countries->WriteCountry(n, rec).ok());
    EXPECT_EQ(EvaluateSpot(st.config, SpotWorldOf(st), k.call, "00014025000"), SpotVerdict::kHave);
    rec.SetWorked(5, 1, 0);
    ASSERT_TRUE(st.countries->WriteCountry(n, rec).ok());
    EXPECT_EQ(EvaluateSpot(st.config, SpotWorldOf(st), k.call, "00014025000"), SpotVerdict::kNeed);
  }
}

// marantix-countries resolve over the tables the command itself writes.
TEST_F(BuiltTables, ResolveCommandNamesTheOwnEntities) {
  std::string tool = std::string(MX_BINARY_DIR) + "/bin/marantix-countries";
  std::string cmd = tool + " resolve --dir " + ts.dir;
  for (const OwnEntity& k : kOwnEntities) cmd += std::string(" ") + k.call;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  ASSERT_TRUE(p);
  std::string out;
  char buf[256];
  while (fgets(buf, sizeof buf, p)) out += buf;
  ASSERT_EQ(WEXITSTATUS(pclose(p)), 0) << out;
  for (const OwnEntity& k : kOwnEntities) {
    int n = NumberOf(k.primary);
    char line[64];
    std::snprintf(line, sizeof line, "%-11s %d %s\n", k.call, n, Name(n).c_str());
    EXPECT_NE(out.find(line), std::string::npos) << line << " in\n" << out;
  }
}

// A rebuild over a station in use: every number keeps its country and its counts, Peter 1 I.
// (which a table made before had no number for) comes in after them, and the station's own
// country stays.
TEST_F(BuiltTables, RebuildOverAStationKeepsNumbersAndCounts) {
  ctybuild::Input again = *input_;
  again.existing.assign(output_->records.begin(), output_->records.begin() + 400);
  const int japan = NumberOf("JA"), alabama = 330;
  again.existing[japan - 1].SetWorked(5, 1, 7);
  again.existing[japan - 1].SetConfirmed(5, 1, 2);
  again.existing[alabama - 1].SetWorked(2, 2, 1);
  CountryRecord own;
  own.SetPrefix("XX0");
  own.SetCountryName("My Island");
  own.SetCqZone(5);
  own.SetWorked(1, 1, 1);
  again.existing.push_back(own);  // 401: the operator's, not cty.dat's
  ctybuild::Output rebuilt;
  Status s = ctybuild::Build(again, &rebuilt);
  ASSERT_TRUE(s.ok()) << s.ToString();
  ASSERT_EQ(rebuilt.records.size(), 402u);
  for (size_t i = 0; i < 400; ++i)
    EXPECT_EQ(rebuilt.records[i].Prefix(), output_->records[i].Prefix()) << i + 1;
  EXPECT_EQ(rebuilt.records[japan - 1].Worked(5, 1), 7);
  EXPECT_EQ(rebuilt.records[japan - 1].Confirmed(5, 1), 2);
  EXPECT_EQ(rebuilt.records[alabama - 1].Worked(2, 2), 1);
  EXPECT_EQ(rebuilt.tallies_kept, 3u);
  EXPECT_EQ(rebuilt.records[400].CountryName(), "My Island");
  EXPECT_EQ(rebuilt.records[400].Worked(1, 1), 1);
  EXPECT_EQ(rebuilt.kept_as_they_were, std::vector<std::string>{"401 My Island"});
  EXPECT_EQ(rebuilt.records[401].CountryName(), "Peter I I.");
  // A table whose fixed numbers are other countries is not built over: its counts would move.
  again.existing[313].SetPrefix("ZZ");
  EXPECT_FALSE(ctybuild::Build(again, &rebuilt).ok());
}

TEST_F(BuiltTables, AgreesWithTheFullRulesOverRealCalls) {
  std::vector<std::string> calls;
  if (!ctybuild::ReadCalls(kScp, &calls).ok()) GTEST_SKIP() << "no " << kScp;
  ctybuild::Agreement a = ctybuild::Compare(*input_, *output_, calls);
  ASSERT_GT(a.calls, 1000u);
  EXPECT_GE(100.0 * a.agree / a.calls, 99.9);
}

}  // namespace
}  // namespace mx
