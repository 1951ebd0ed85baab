// A Status carries success or one failure (a code of ours, the errno behind it, a message).
// Returned across module boundaries instead of exceptions.
#pragma once

#include <stdexcept>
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
  kUnavailable,  // a network peer that is down, refuses or does not answer in time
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

  bool ok() const { return code_ == StatusCode::kOk; }
  StatusCode code() const { return code_; }
  int sys_errno() const { return errno_; }
  const std::string& message() const { return message_; }
  std::string ToString() const;

 private:
  StatusCode code_ = StatusCode::kOk;
  int errno_ = 0;
  std::string message_;
};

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

}  // namespace mx
