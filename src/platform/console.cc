/*
 * Shortens a console wait to when the timed work is due, and runs that work once its time has
 * come.
 */
#include "platform/console.h"

#include <algorithm>

namespace mx::platform {

int64_t Console::UntilTimedWork(int64_t timeout_ms) const {
  std::optional<int64_t> due = timed_ ? timed_->MsUntilDue() : std::nullopt;
  if (!due) return timeout_ms;
  int64_t until = std::max<int64_t>(*due, 0);
  // A negative timeout means no limit, so it must not reach min.
  return timeout_ms < 0 ? until : std::min(timeout_ms, until);
}

void Console::RunTimedWork() {
  if (!timed_) return;
  std::optional<int64_t> due = timed_->MsUntilDue();
  if (due && *due <= 0) timed_->RunDue();
}

}  // namespace mx::platform
