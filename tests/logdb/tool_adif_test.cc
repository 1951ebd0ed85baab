// marantix-log import and export over a station directory: the summary of what a file gave,
// the unmatched confirmations listed and counted, and the station's identity in the export.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "log_test_util.h"

namespace mx {
namespace {

// What one run of a tool gave: its exit status, or -1 when it could not be started or did not exit
// normally, and its standard output and error as one text.
struct ToolOutput {
  int status;
  std::string out;
};

// The line goes through the shell, which splits args at spaces, so a path in it must hold none.
// The 2>&1 sends error messages down the same pipe as the output.
ToolOutput Command(const std::string& program, const std::string& args) {
  std::string cmd = std::string(MX_BINARY_DIR) + "/bin/" + program + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ToolOutput r{-1, ""};
  char buf[512];
  while (p && fgets(buf, sizeof buf, p)) r.out += buf;
  // pclose waits for the command and returns a wait status, not an exit code. A -1 does not pass
  // WIFEXITED, so a failed popen or pclose ends as status -1 too.
  int st = p ? pclose(p) : -1;
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

std::string Fixture(const char* name) {
  return std::string(MX_SOURCE_DIR) + "/tests/modules/fixtures/" + name;
}

TEST(MarantixLogTool, ImportSaysWhatItDidAndTheExportNamesTheStation) {
  testing::TempDir dir;
  ASSERT_EQ(Command("marantix-setup",
                    "--defaults --locator FN42aa --utc-hours 5 " + dir.path + "CONFIG.REC")
                .status,
            0);
  // Changes the record the first run made: the export below shows this call beside the locator
  // given there.
  ASSERT_EQ(Command("marantix-setup", "--call K1ABC " + dir.path + "CONFIG.REC").status, 0);
  const std::string d = "--dir " + dir.path;
  ToolOutput wsjtx = Command("marantix-log", d + " import " + Fixture("wsjtx_log.adi"));
  EXPECT_EQ(wsjtx.status, 0) << wsjtx.out;
  EXPECT_NE(wsjtx.out.find("6 contacts stored, 0 records refused"), std::string::npos) << wsjtx.out;
  EXPECT_NE(wsjtx.out.find("kept in Remarks: GRIDSQUARE 6"), std::string::npos) << wsjtx.out;
  EXPECT_NE(wsjtx.out.find("dropped, no place in the log: MY_GRIDSQUARE 6, QSO_DATE_OFF 6"),
            std::string::npos)
      << wsjtx.out;
  ToolOutput lotw = Command("marantix-log", d + " import " + Fixture("lotw_report.adi"));
  EXPECT_EQ(lotw.status, 0) << lotw.out;
  // The text stops before the offset, so only the record's place in the report is pinned.
  EXPECT_NE(lotw.out.find("Unmatched confirmation: Record 4 (byte "), std::string::npos)
      << lotw.out;
  EXPECT_NE(lotw.out.find("3 contacts marked QSL received, 1 confirmations without a contact"),
            std::string::npos)
      << lotw.out;
  // The same report again adds nothing: its three matched records and the one stored by the first
  // import are all found, 3 + 1 = 4.
  ToolOutput again = Command("marantix-log", d + " import " + Fixture("lotw_report.adi"));
  EXPECT_NE(again.out.find("0 contacts stored, 0 records refused\n4 records already in the log"),
            std::string::npos)
      << again.out;
  ToolOutput exported = Command("marantix-log", d + " export -");
  EXPECT_EQ(exported.status, 0) << exported.out;
  // An FT4 contact goes out as ADIF has it, mode MFSK with submode FT4. The number in each tag is
  // the length of its value, as 5 for K1ABC.
  for (const char* field : {"<STATION_CALLSIGN:5>K1ABC", "<OPERATOR:5>K1ABC",
                            "<MY_GRIDSQUARE:6>FN42aa", "<MODE:4>MFSK <SUBMODE:3>FT4"})
    EXPECT_NE(exported.out.find(field), std::string::npos) << field;
}

// A station with its country tables: the confirmations of a LoTW report leave every counter
// where a recount of the log puts it.
TEST(MarantixLogTool, ConfirmationsKeepTheTotalsInStepWithTheLog) {
  if (!std::filesystem::exists("/usr/share/hamradio-files/cty.dat"))
    GTEST_SKIP() << "no cty.dat to build the country tables from";
  testing::TempDir dir;
  const std::string station = dir.path + "station";
  ASSERT_EQ(
      Command("marantix-setup", "--station " + station + " --locator FN42aa --utc-hours 5").status,
      0);
  const std::string d = "--dir " + station;
  // The contacts go in first, so that the report has something to confirm.
  ASSERT_EQ(Command("marantix-log", d + " import " + Fixture("wsjtx_log.adi")).status, 0);
  ToolOutput lotw = Command("marantix-log", d + " import " + Fixture("lotw_report.adi"));
  // Without these marks the check of the counters below would pass having tested no confirmation.
  ASSERT_NE(lotw.out.find("3 contacts marked QSL received"), std::string::npos) << lotw.out;
  ToolOutput verify = Command("marantix-log", d + " totals --verify");
  // 6 contacts from the first file and the report's unmatched one make 7.
  EXPECT_NE(verify.out.find("0 counters differ (7 contacts in the log)"), std::string::npos)
      << verify.out;
}

}  // namespace
}  // namespace mx
