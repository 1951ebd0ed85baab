/*
 * Checks the order in which FindProgramDirectory looks for the program: the start path, then the
 * current directory, then the PATH entries. The inputs carry their own file check, so made-up
 * paths are enough and no files need to be created.
 */
#include "app/program_dir.h"

#include <gtest/gtest.h>

#include <set>

namespace mx::app {
namespace {

TEST(ProgramDirectory, SearchOrder) {
  struct Case {
    const char* what;
    std::string start_path, cwd, path_env;
    // Full paths that count as existing. They are matched as exact strings, so /home/op/./marantix
    // must be looked up with its ./ left in.
    std::set<std::string> files;
    // The directory with one trailing separator: /st/b and /st/c/ in PATH give /st/b/ and /st/c/.
    // Empty when the program is found nowhere.
    std::string expected;
  };
  const Case cases[] = {
      {"start path first",
       "/st/a/marantix",
       "/home/op",
       "/usr/bin",
       {"/st/a/marantix", "/home/op/marantix", "/usr/bin/marantix"},
       "/st/a/"},
      {"relative start path against the current directory",
       "./marantix",
       "/home/op",
       "",
       {"/home/op/./marantix"},
       "/home/op/./"},
      {"start path without the program falls to the current directory",
       "/gone/marantix",
       "/home/op",
       "",
       {"/home/op/marantix"},
       "/home/op/"},
      {"bare name: current directory",
       "marantix",
       "/home/op",
       "/usr/bin",
       {"/home/op/marantix", "/usr/bin/marantix"},
       "/home/op/"},
      {"PATH entry without a trailing separator",
       "marantix",
       "/tmp",
       "/opt/x:/st/b",
       {"/st/b/marantix"},
       "/st/b/"},
      {"PATH entry with a trailing separator",
       "marantix",
       "/tmp",
       "/opt/x/:/st/c/",
       {"/st/c/marantix"},
       "/st/c/"},
      {"empty PATH entries are skipped",
       "marantix",
       "/tmp",
       "::/st/d",
       {"/st/d/marantix"},
       "/st/d/"},
      {"found nowhere", "marantix", "/tmp", "/usr/bin", {}, ""},
  };
  for (const auto& c : cases) {
    ProgramDirInputs in{c.start_path, c.cwd, c.path_env,
                        [&](const std::string& p) { return c.files.count(p) > 0; }};
    EXPECT_EQ(FindProgramDirectory(in), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace mx::app
