// marantix-log over a real log directory: check, list in key order, rebuild.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>

#include "log_test_util.h"
#include "logdb/log_store.h"
#include "platform/file_system.h"

namespace mx {
namespace {

struct ToolRun {
  int status;
  std::string out;
};

ToolRun Tool(const std::string& args) {
  std::string cmd = std::string(MX_BINARY_DIR) + "/bin/marantix-log " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ToolRun r{-1, ""};
  char buf[512];
  while (p && fgets(buf, sizeof buf, p)) r.out += buf;
  int st = p ? pclose(p) : -1;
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

TEST(MarantixLogTool, OldCompositionIndexIsRebuiltByTheFirstCommandThatOpensIt) {
  testing::TempDir dir;
  platform::PosixFileSystem fs;
  testing::WriteOldCompositionLog(fs, dir.path + "MARANTIX",
                                  {testing::MakeContact("JA1XYZ", "981231", "2300", 120, "TARO"),
                                   testing::MakeContact("JA1XYZ", "261220", "0815", 120, "TARO"),
                                   testing::MakeContact("K1ABC", "000229", "1200", 291, "ANN")});
  std::string d = "--dir " + dir.path;
  ToolRun check = Tool(d + " check");
  EXPECT_EQ(check.status, 1) << check.out;
  EXPECT_NE(check.out.find("earlier composition"), std::string::npos) << check.out;
  ToolRun list = Tool(d + " list --key 3");
  ASSERT_EQ(list.status, 0) << list.out;
  EXPECT_EQ(list.out.substr(0, 8), "12/20/26") << list.out;
  EXPECT_EQ(list.out.substr(list.out.rfind("\n", list.out.size() - 2) + 1, 8), "12/31/98")
      << list.out;
  EXPECT_EQ(Tool(d + " check").status, 0);
  // --from on key 3 is a stored date to go back from, read through the same window.
  ToolRun back = Tool(d + " list --key 3 --from 000301");
  EXPECT_EQ(back.out.substr(0, 8), "02/29/00") << back.out;
  EXPECT_EQ(std::count(back.out.begin(), back.out.end(), '\n'), 2) << back.out;
}

}  // namespace
}  // namespace mx
