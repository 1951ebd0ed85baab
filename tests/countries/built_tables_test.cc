// The tables marantix-countries makes from the system's cty.dat: the fixed numbers, the table
// limits, and a few real calls resolved through them. Skipped where cty.dat is not installed.
#include <gtest/gtest.h>

#include <filesystem>

#include "countries/country_tables.h"
#include "countries/resolve_call.h"
#include "logdb/contact_record.h"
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

  static ctybuild::Input* input_;
  static ctybuild::Output* output_;
  testing::TestStation ts;
  ContactRecord contact;
};
ctybuild::Input* BuiltTables::input_ = nullptr;
ctybuild::Output* BuiltTables::output_ = nullptr;

TEST_F(BuiltTables, FixedNumbers) {
  EXPECT_EQ(ts.station->countries->CountryCount(), 400);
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
      ASSERT_LE(n, 400);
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
  Walk w = WalkCall(ts.station->countries->assign(), "W1AW");
  ASSERT_EQ(w.kind, Walk::kChoiceList);
  std::vector<std::string> names;
  for (int n : ChoiceListRow(ts.station->countries->assign(), w.value)) names.push_back(Name(n));
  EXPECT_EQ(names, (std::vector<std::string>{"Connecticut", "Maine", "Massachusetts",
                                             "New Hampshire", "Rhode Island", "Vermont"}));
  EXPECT_EQ(Resolve("W1AW"), 999);  // no choice allowed: nothing decided
}

TEST_F(BuiltTables, AgreesWithTheFullRulesOverRealCalls) {
  std::vector<std::string> calls;
  if (!ctybuild::ReadCalls(kScp, &calls).ok()) GTEST_SKIP() << "no " << kScp;
  ctybuild::Agreement a = ctybuild::Compare(*input_, *output_, calls);
  ASSERT_GT(a.calls, 1000u);
  EXPECT_GE(100.0 * a.agree / a.calls, 98.0);
}

}  // namespace
}  // namespace mx
