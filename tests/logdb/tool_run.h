// Runs the built marantix-log with arguments, collecting its exit status and its output.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace mx::testing {

struct ToolRun {
  int status;
  std::string out;  // standard output and error together
};

inline ToolRun Tool(const std::string& args) {
  std::string cmd = std::string(MX_BINARY_DIR) + "/bin/marantix-log " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ToolRun r{-1, ""};
  char buf[4096];
  size_t n;
  while (p && (n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int st = p ? pclose(p) : -1;
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

}  // namespace mx::testing
