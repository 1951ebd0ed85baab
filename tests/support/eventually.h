// Waiting in tests for what another thread or a pty peer does: cond polled every millisecond
// for at most 2 s (a pty transfer takes microseconds; a loaded machine, as under the thread
// sanitizer, may take longer, never seconds).
#pragma once

#include <chrono>
#include <thread>

namespace mx::testing {

template <typename F>
bool Eventually(F cond) {
  for (int i = 0; i < 2000; ++i) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return cond();
}

}  // namespace mx::testing
