// The one sanctioned unwind. Everywhere else a failure travels back as a Status
// (base/status.h); these two exceptions are for the two events after which no caller could go
// on: from anywhere in the nested key waits and the table I/O they unwind straight to the
// program's exit path (main of marantix and of marantix-setup), which closes every file and
// port, restores the terminal and reports. Nothing else catches them, and nothing throws any
// other exception across a module boundary.
#pragma once

#include <stdexcept>

#include "base/status.h"

namespace mx {

// An I/O error the program cannot go on after (a table or log file that can no longer be read
// or written). It unwinds to the program's exit handler, which closes every file and port and
// reports it once the terminal is restored.
struct RunTimeIoError : std::runtime_error {
  explicit RunTimeIoError(const Status& s) : std::runtime_error(s.ToString()) {}
};

// Throws RunTimeIoError unless s is ok.
inline void EndOnIoError(const Status& s) {
  if (!s.ok()) throw RunTimeIoError(s);
}

// A signal (SIGTERM, SIGHUP, SIGINT, the terminal gone) asked the program to end: the key wait
// that notices it throws, and nothing more is saved on the way out.
struct QuitRequested : std::runtime_error {
  QuitRequested() : std::runtime_error("termination requested") {}
};

}  // namespace mx
