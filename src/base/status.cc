/*
 * Builds a Status from an errno value and gives the text of a Status.
 */
#include "base/status.h"

#include <cerrno>
#include <cstring>

namespace mx {

Status Status::FromErrno(int sys_errno, const std::string& what) {
  // An errno that none of the tests below matches stays kIoError; the number itself is kept for
  // sys_errno().
  StatusCode code = StatusCode::kIoError;
  if (sys_errno == ENOENT) code = StatusCode::kNotFound;
  if (sys_errno == ENOSPC || sys_errno == EDQUOT) code = StatusCode::kNoSpace;
  if (sys_errno == EWOULDBLOCK || sys_errno == EAGAIN) code = StatusCode::kBusy;
  return Error(code, what + ": " + std::strerror(sys_errno), sys_errno);
}

std::string Status::ToString() const {
  return ok() ? std::string("OK") : message_;
}

}  // namespace mx
