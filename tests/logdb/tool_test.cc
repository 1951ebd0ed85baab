// marantix-log over a real log directory: check, list in key order, rebuild.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>

#include "log_test_util.h"
#include "logdb/log_store.h"
#include "platform/file_system.h"
#include "tool_run.h"

namespace mx {
namespace {

using testing::Tool;
using testing::ToolRun;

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

}  // namespace
}  // namespace mx
