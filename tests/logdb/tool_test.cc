// marantix-log over a real log directory: check, list in key order, rebuild; and over a station
// whose CONFIG.REC puts the log in a data directory of its own, found and locked as the
// logger does.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "config/config_record.h"
#include "config/default_config.h"
#include "log_test_util.h"
#include "logdb/log_check.h"
#include "logdb/log_store.h"
#include "platform/file_system.h"
#include "tool_run.h"

namespace mx {
namespace {

using testing::Tool;
using testing::ToolRun;

// The same run with standard output and error on a terminal (a pty), as an operator sees it.
ToolRun ToolOnTerminal(const std::string& args) {
  std::string cmd = std::string(MX_BINARY_DIR) + "/bin/marantix-log " + args;
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ToolRun r{-1, ""};
  char buf[512];
  for (ssize_t n; pid > 0 && (n = read(master, buf, sizeof buf)) > 0;) r.out.append(buf, n);
  int st = 0;
  if (pid > 0) waitpid(pid, &st, 0);
  if (master >= 0) close(master);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

TEST(MarantixLogTool, CheckListAndRebuild) {
  testing::TempDir dir;
  platform::PosixFileSystem fs;
  {
    LogStore log(fs, dir.path + "MARANTIX");
    ASSERT_TRUE(log.Create());
    ContactRecord a = testing::MakeContact("W1ABC", "930101", "1200", 291, "JOHN");
    ContactRecord b = testing::MakeContact("W1ABC", "930215", "0800", 291, "JOHNNY");
    ContactRecord c = testing::MakeContact("DL1XY", "930110", "1500", 230, "HANS");
    for (auto* x : {&a, &b, &c}) ASSERT_TRUE(log.AddContact(*x, 0, 0, true, false));
  }
  std::string d = "--dir " + dir.path;
  ToolRun check = Tool(d + " check");
  EXPECT_EQ(check.status, 0) << check.out;
  EXPECT_NE(check.out.find("3 contacts"), std::string::npos) << check.out;

  ToolRun list = Tool(d + " list --key 1 --from W1");
  EXPECT_EQ(list.status, 0) << list.out;
  EXPECT_EQ(list.out,
            "02/15/93 0800 W1ABC       599 599 20  14.025 CW  100  JOHNNY   SOMEWHERE   N N\n"
            "01/01/93 1200 W1ABC       599 599 20  14.025 CW  100  JOHN     SOMEWHERE   N N\n");
  ToolRun all = Tool(d + " list");
  EXPECT_EQ(all.out.substr(0, 8), "02/15/93");
  EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n'), 3);

  // An index that lost a key: check says so and fails; rebuild mends it.
  {
    LogStore log(fs, dir.path + "MARANTIX");
    ASSERT_TRUE(log.Open());
    ContactRecord c;
    ASSERT_TRUE(log.ReadContact(3, &c));
    ASSERT_TRUE(log.FileBlock()->DeleteKey(2, 3, BuildKey(c, 2)));
    ASSERT_TRUE(log.FileBlock()->AddKey(2, 3, SignedIntKey(7)));  // keeps the counts equal
  }
  check = Tool(d + " check");
  EXPECT_EQ(check.status, 1) << check.out;
  EXPECT_NE(check.out.find("key 2 of record 3 is missing from the index"), std::string::npos)
      << check.out;
  ToolRun rebuild = Tool(d + " rebuild");
  EXPECT_EQ(rebuild.status, 0) << rebuild.out;
  EXPECT_EQ(Tool(d + " check").status, 0);
  EXPECT_EQ(Tool(d + " frobnicate").status, 2);
}

// Imported names and QTHs carry whatever the other program wrote: a clear-screen, a request
// that makes the terminal answer on stdin, a window title. On a terminal they show as
// pictures; export to a pipe stays byte-exact.
TEST(MarantixLogTool, ControlBytesOfStoredTextNeverReachATerminal) {
  testing::TempDir dir;
  platform::PosixFileSystem fs;
  {
    LogStore log(fs, dir.path + "MARANTIX");
    ASSERT_TRUE(log.Create());
    ContactRecord c = testing::MakeContact("W1ABC", "260110", "0930", 291, "\x1b[2JBob");
    c.SetPaddedQth("\x1b]0;x\x07\x1b[6n");
    ASSERT_TRUE(log.AddContact(c, 0, 0, true, false));
  }
  std::string d = "--dir " + dir.path;
  for (const char* command : {"list", "export -"}) {
    SCOPED_TRACE(command);
    ToolRun r = ToolOnTerminal(d + " " + command);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\x07'), std::string::npos) << r.out;
  }
  // The list shows the code page's glyph of each byte, as the logger's screen does (0x1B is an
  // arrow); the export's standard fields are ASCII, its own fields the same glyphs in UTF-8.
  EXPECT_NE(ToolOnTerminal(d + " list").out.find("\u2190[2JBob"), std::string::npos);
  ToolRun piped = Tool(d + " export -");
  EXPECT_NE(piped.out.find("<NAME:7>?[2JBob <APP_MARANTIX_NAME:9>\u2190[2JBob"), std::string::npos)
      << piped.out;
  ASSERT_EQ(Tool(d + " export " + dir.path + "log.adi").status, 0);
  std::ifstream file(dir.path + "log.adi", std::ios::binary);
  EXPECT_EQ(piped.out, std::string(std::istreambuf_iterator<char>(file), {}))
      << "a pipe gets the bytes a file gets";
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A station directory as marantix-setup makes one, its log kept in LOGS\ as CONFIG.REC says,
// with empty counters (400 country records) for the import to count into.
struct Station {
  testing::TempDir dir;
  std::string d = "--dir " + dir.path;
  Station() {
    ConfigRecord config = DefaultConfig({41.714775, -72.727260}, 5);
    config.DataDirectory = "LOGS\\";
    auto bytes = EncodeConfig(config);
    WriteBytes(dir.path + "CONFIG.REC", std::string(bytes.begin(), bytes.end()));
    std::filesystem::create_directory(dir.path + "LOGS");
    WriteBytes(dir.path + "COUNTRY.PBF", std::string(400 * 294, '\0'));
    WriteBytes(dir.path + "MASTOTL.PBF", std::string(2080, '\0'));
  }
};

// Records as WSJT-X and a general logger write them: lower-case tags, 8-digit dates of two
// centuries, HHMMSS times, FT8 with dB reports; the last is refused (it names no call). Each
// names its QSL_RCVD: a record without one is counted by the totals' recount but not by the
// import.
const char kImport[] =
    "Exported by a logger\n<ADIF_VER:5>3.1.4 <EOH>\n"
    "<call:5>W1ABC <qso_date:8>19930215 <time_on:4>1200 <band:3>20m <mode:2>CW "
    "<rst_sent:3>599 <rst_rcvd:3>579 <tx_pwr:3>100 <qsl_rcvd:1>Y <app_marantix_country:3>291 "
    "<eor>\n"
    "<call:6>JA1XYZ <qso_date:8>20260110 <time_on:6>093015 <band:3>15m <mode:3>SSB "
    "<rst_sent:2>59 <rst_rcvd:2>57 <tx_pwr:2>50 <name:4>Hiro <qsl_rcvd:1>N "
    "<app_marantix_country:3>150 <eor>\n"
    "<call:5>DL1XY <gridsquare:4>JO62 <mode:3>FT8 <rst_sent:3>-10 <rst_rcvd:3>-12 "
    "<qso_date:8>20260110 <time_on:6>150215 <band:3>20m <freq:9>14.075123 <tx_pwr:2>25 <eor>\n"
    "<call:5>G4AAA <qso_date:8>19991231 <time_on:4>2359 <band:3>40m <mode:3>SSB "
    "<rst_sent:2>59 <rst_rcvd:2>59 <tx_pwr:3>400 <qsl_rcvd:1>Y <app_marantix_country:3>223 "
    "<eor>\n"
    "<qso_date:8>20260111 <time_on:4>1000 <band:3>20m <mode:2>CW <qsl_rcvd:1>N <eor>\n";

TEST(MarantixLogTool, EveryCommandFindsTheLogWhereCONFIGRECPutsIt) {
  Station st;
  WriteBytes(st.dir.path + "in.adi", kImport);
  ToolRun import = Tool(st.d + " import " + st.dir.path + "in.adi");
  EXPECT_EQ(import.status, 1) << import.out;  // the record without a call refused
  EXPECT_NE(import.out.find("4 contacts stored, 1 records refused"), std::string::npos)
      << import.out;
  EXPECT_TRUE(std::filesystem::exists(st.dir.path + "LOGS/MARANTIX.DAT"));
  EXPECT_FALSE(std::filesystem::exists(st.dir.path + "MARANTIX.DAT"))
      << "a second log beside the station's";
  ToolRun check = Tool(st.d + " check");
  EXPECT_EQ(check.status, 0) << check.out;
  EXPECT_NE(check.out.find("LOGS/MARANTIX.DAT: 4 slots, 4 contacts"), std::string::npos)
      << check.out;
  ToolRun list = Tool(st.d + " list");
  EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 4) << list.out;
  ToolRun verify = Tool(st.d + " totals --verify");
  EXPECT_EQ(verify.status, 0) << verify.out;
  EXPECT_NE(verify.out.find("0 counters differ (4 contacts in the log)"), std::string::npos)
      << verify.out;
  ToolRun exported = Tool(st.d + " export -");
  EXPECT_NE(exported.out.find("<CALL:6>JA1XYZ"), std::string::npos) << exported.out;
  EXPECT_EQ(Tool(st.d + " rebuild").status, 0);
}

// While the logger holds the log, the commands that only read run beside it; those that change
// the log (or copy it, as salvage does) are refused with the lock's message and change nothing.
TEST(MarantixLogTool, OnlyTheCommandsThatWriteAreRefusedWhileTheLogIsInUse) {
  Station st;
  WriteBytes(st.dir.path + "in.adi", kImport);
  ASSERT_EQ(Tool(st.d + " import " + st.dir.path + "in.adi").status, 1);
  platform::PosixFileSystem fs;
  LogStore logger(fs, st.dir.path + "LOGS/MARANTIX");  // the running program's lock
  std::string message;
  ASSERT_TRUE(logger.Lock(&message)) << message;
  std::vector<uint8_t> before;
  ASSERT_TRUE(fs.ReadAll(st.dir.path + "LOGS/MARANTIX.DAT", &before).ok());
  const std::string import = "import " + st.dir.path + "in.adi";
  struct Case {
    std::string command;
    bool refused;
  };
  for (const Case& c : std::vector<Case>{{"check", false},
                                         {"list", false},
                                         {"totals", false},
                                         {"totals --verify", false},
                                         {"export -", false},
                                         {"rebuild", true},
                                         {import, true},
                                         {"salvage", true}}) {
    SCOPED_TRACE(c.command);
    ToolRun r = Tool(st.d + " " + c.command);
    EXPECT_EQ(r.status, c.refused ? 2 : 0) << r.out;
    EXPECT_EQ(r.out.find("is in use by another Marantix program") != std::string::npos, c.refused)
        << r.out;
  }
  std::vector<uint8_t> after;
  ASSERT_TRUE(fs.ReadAll(st.dir.path + "LOGS/MARANTIX.DAT", &after).ok());
  EXPECT_EQ(after, before);
}

TEST(MarantixLogTool, AStationWhoseSettingsCannotBeReadIsRefused) {
  Station st;
  WriteBytes(st.dir.path + "CONFIG.REC", "not a record");
  for (const char* command : {"check", "list", "rebuild", "totals", "export -", "salvage"}) {
    SCOPED_TRACE(command);
    ToolRun r = Tool(st.d + " " + command);
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("CONFIG.REC cannot be read: "), std::string::npos) << r.out;
  }
  EXPECT_FALSE(std::filesystem::exists(st.dir.path + "MARANTIX.DAT"));
  EXPECT_FALSE(std::filesystem::exists(st.dir.path + "LOGS/MARANTIX.DAT"));
}

// A data file the system will not read (here a directory in its place): each command says
// why, naming the cause once.
TEST(MarantixLogTool, ADataFileThatCannotBeReadIsRefusedNamingItsCauseOnce) {
  Station st;
  platform::PosixFileSystem fs;
  {
    LogStore log(fs, st.dir.path + "LOGS/MARANTIX");
    ASSERT_TRUE(log.Create());
  }
  std::filesystem::remove(st.dir.path + "LOGS/MARANTIX.DAT");
  std::filesystem::create_directory(st.dir.path + "LOGS/MARANTIX.DAT");
  for (const char* command : {"list", "export -", "totals", "rebuild"}) {
    SCOPED_TRACE(command);
    ToolRun r = Tool(st.d + " " + command);
    EXPECT_NE(r.status, 0) << r.out;
    const std::string cause = "MARANTIX.DAT: Is a directory";
    const size_t at = r.out.find(cause);
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(cause, at + cause.size()), std::string::npos) << r.out;
  }
}

// A log damaged as crashes and bad disks leave one: a header that no longer matches the size,
// a slot of garbage, a slot of zeros and a torn tail. The logger and rebuild refuse it; salvage
// copies every intact contact into SALVAGE.DAT beside it and lists what it could not read.
TEST(MarantixLogTool, SalvageCopiesTheIntactContactsOfADamagedLog) {
  testing::TempDir dir;
  platform::PosixFileSystem fs;
  std::vector<ContactRecord> kept;
  {
    LogStore log(fs, dir.path + "MARANTIX");
    ASSERT_TRUE(log.Create());
    const char* calls[] = {"W1ABC", "JA1XYZ", "DL1XY", "VK2ZZ", "G4AAA", "K9NEW", "EA8QQ"};
    const char* dates[] = {"930215", "260110", "991231", "000101", "850704", "240229", "680101"};
    for (int i = 0; i < 7; ++i)
      ASSERT_TRUE(log.AddContact(testing::MakeContact(calls[i], dates[i], "1200", 100 + i), 0, 0,
                                 true, false));
    ContactRecord gone;
    ASSERT_TRUE(log.ReadContact(2, &gone));
    ASSERT_TRUE(log.DeleteContact(gone, 2));
    for (int32_t r : {1, 4, 6, 7}) {
      ContactRecord c;
      ASSERT_TRUE(log.ReadContact(r, &c));
      kept.push_back(c);
    }
  }
  std::string data;
  {
    std::ifstream in(dir.path + "MARANTIX.DAT", std::ios::binary);
    data.assign(std::istreambuf_iterator<char>(in), {});
  }
  data[8] = 9;                                 // the header's slot count no longer fits
  data[3 * 256 + 4] = static_cast<char>(200);  // slot 3: its date says 200 characters
  std::fill(data.begin() + 5 * 256, data.begin() + 6 * 256, '\0');  // slot 5: zeros
  data += std::string(100, 'x');                                    // a torn last slot
  WriteBytes(dir.path + "MARANTIX.DAT", data);

  std::string d = "--dir " + dir.path;
  EXPECT_EQ(Tool(d + " rebuild").status, 1) << "a damaged file is not rebuilt";
  ToolRun r = Tool(d + " salvage");
  EXPECT_EQ(r.status, 1) << r.out;
  for (const char* says :
       {"7 slots; 4 contacts copied into", "1 deleted slots passed over", "2 slots not readable",
        "  the header: ",
        "  slot 3: the date says "
        "it is 200 characters long",
        "  slot 5: it is all zero bytes", "  100 bytes after the last whole slot"})
    EXPECT_NE(r.out.find(says), std::string::npos) << says << "\n" << r.out;
  std::string after;
  {
    std::ifstream in(dir.path + "MARANTIX.DAT", std::ios::binary);
    after.assign(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_EQ(after, data) << "the damaged file is left as it was";
  LogStore fresh(fs, dir.path + "SALVAGE");
  ASSERT_TRUE(fresh.Open()) << fresh.FailureText();
  EXPECT_EQ(testing::LiveContacts(fresh), kept);
  fresh.CloseLogStore();
  EXPECT_TRUE(CheckLog(fs, dir.path + "SALVAGE").consistent);
  EXPECT_EQ(Tool(d + " salvage").status, 2) << "an earlier salvage is not overwritten";
}

// An index of the earlier key composition is rebuilt by whichever command opens the log first
// (a reader takes the log's lock for it while nobody holds it); while a program holds the log
// a reader names it instead, and check, which only reads, names it too.
TEST(MarantixLogTool, OldCompositionIndexIsRebuiltByTheFirstCommandThatOpensIt) {
  platform::PosixFileSystem fs;
  auto old_log = [&fs](const testing::TempDir& dir) {
    testing::WriteOldCompositionLog(fs, dir.path + "MARANTIX",
                                    {testing::MakeContact("JA1XYZ", "981231", "2300", 120, "TARO"),
                                     testing::MakeContact("JA1XYZ", "261220", "0815", 120, "TARO"),
                                     testing::MakeContact("K1ABC", "000229", "1200", 291, "ANN")});
  };
  struct Case {
    const char* command;
    const char* shows;  // in its output
  };
  for (const Case& c : {Case{"list --key 3", "12/20/26 0815 JA1XYZ"},
                        Case{"export -", "<QSO_DATE:8>20000229"}, Case{"rebuild", "rebuilt"}}) {
    SCOPED_TRACE(c.command);
    testing::TempDir dir;
    old_log(dir);
    std::string d = "--dir " + dir.path;
    ToolRun check = Tool(d + " check");
    EXPECT_EQ(check.status, 1) << check.out;
    EXPECT_NE(check.out.find("earlier composition"), std::string::npos) << check.out;
    {
      LogStore logger(fs, dir.path + "MARANTIX");  // a program that holds the log
      std::string message;
      ASSERT_TRUE(logger.Lock(&message)) << message;
      ToolRun refused = Tool(d + " list --key 3");
      EXPECT_EQ(refused.status, 2) << refused.out;
      EXPECT_NE(refused.out.find("earlier composition"), std::string::npos) << refused.out;
    }
    ToolRun first = Tool(d + " " + c.command);
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_NE(first.out.find(c.shows), std::string::npos) << first.out;
    EXPECT_EQ(Tool(d + " check").status, 0);
    ToolRun list = Tool(d + " list --key 3");
    ASSERT_EQ(list.status, 0) << list.out;
    EXPECT_EQ(list.out.substr(0, 8), "12/20/26") << list.out;
    EXPECT_EQ(list.out.substr(list.out.rfind("\n", list.out.size() - 2) + 1, 8), "12/31/98")
        << list.out;
    // --from on key 3 is a stored date to go back from, read through the same window.
    ToolRun back = Tool(d + " list --key 3 --from 000301");
    EXPECT_EQ(back.out.substr(0, 8), "02/29/00") << back.out;
    EXPECT_EQ(std::count(back.out.begin(), back.out.end(), '\n'), 2) << back.out;
  }
}

}  // namespace
}  // namespace mx
