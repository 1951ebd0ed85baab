// marantix-windows: shows the compiled window images as text.
//   marantix-windows N [--attrs]   window N as drawn on an empty screen, one line per box row
//   marantix-windows --list        every window number with its name and box
#include <cstdio>
#include <cstdlib>
#include <string>

#include "windows/window_catalogue.h"
#include "windows/window_dump.h"

namespace {
int Usage() {
  std::fprintf(stderr, "usage: marantix-windows N [--attrs] | --list\n");
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  int number = 0;
  bool attrs = false, list = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--attrs") {
      attrs = true;
    } else if (arg == "--list") {
      list = true;
    } else if (!arg.empty() && arg.find_first_not_of("0123456789") == std::string::npos &&
               arg.size() <= 3) {
      number = std::atoi(arg.c_str());
    } else {
      return Usage();
    }
  }
  if (list) {
    std::fputs(mx::display::ListWindows().c_str(), stdout);
    return 0;
  }
  if (number < 1 || number > mx::display::kWindowCount) return Usage();
  std::string dump = mx::display::DumpWindow(number, attrs);
  if (dump.empty()) {
    std::fprintf(stderr, "window %d is not used\n", number);
    return 1;
  }
  std::fputs(dump.c_str(), stdout);
  return 0;
}
