// A Status carries success or one failure (a code of ours, the errno behind it, a message).
// Returned across module boundaries instead of exceptions (the two that unwind the whole run
// are in base/unwind.h).
#pragma once

#include <string>
#include <utility>

namespace mx {

enum class StatusCode {
  kOk = 0,
  kNotFound,  // a file or record that is not there
  kIoError,   // read, write or sync failed
  kNoSpace,   // ENOSPC
  kCorrupt,   // a file whose bytes do not describe what they should
  kInvalid,   // an argument or input outside what is accepted
  kBusy,      // held by another program (a lock)
  kUnsupported,
};

class [[nodiscard]] Status {
 public:
  Status() = default;
  static Status Ok() { return Status(); }
  static Status Error(StatusCode code, std::string message, int sys_errno = 0) {
    Status s;
    s.code_ = code;
    s.message_ = std::move(message);
    s.errno_ = sys_errno;
    return s;
  }
  // Turns errno into our status; the one place that does so.
  static Status FromErrno(int sys_errno, const std::string& what);
  // A failure of the keyed file manager, its error number carried along (IsamStatus in
  // isam/isam_errors.h builds it).
  static Status FromIsam(int isam_error, StatusCode code, std::string message, int sys_errno) {
    Status s = Error(code, std::move(message), sys_errno);
    s.isam_error_ = isam_error;
    return s;
  }

  bool ok() const { return code_ == StatusCode::kOk; }
  StatusCode code() const { return code_; }
  int sys_errno() const { return errno_; }
  // The keyed file manager's error number behind the failure; 0 when it did not come from there.
  int isam_error() const { return isam_error_; }
  const std::string& message() const { return message_; }
  std::string ToString() const;

 private:
  StatusCode code_ = StatusCode::kOk;
  int errno_ = 0;
  int isam_error_ = 0;
  std::string message_;
};

}  // namespace mx
