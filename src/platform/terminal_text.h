// Text on its way to a terminal: no byte of stored or outside data in it may steer the
// terminal. Control characters become visible pictures: C0 (but tab, line feed and a carriage
// return right before a line feed, which lay out lines) as their Unicode control pictures
// (ESC as U+241B; a lone carriage return, which would let text overwrite a line, as U+240D),
// DEL as U+2421, and C1 controls, UTF-8 encoded or as raw bytes, as U+FFFD. Every other byte,
// valid UTF-8 or not, passes unchanged.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace mx::platform {

// The filter itself, a byte at a time; it holds a UTF-8 lead byte or a carriage return until
// the byte after it shows whether the two encode a C1 control or end a line.
class VisibleTextFilter {
 public:
  void Feed(unsigned char b, std::string* out);
  // A lead byte still held goes out as it came, a carriage return as its picture.
  void Finish(std::string* out);

 private:
  bool held_c2_ = false;  // 0xC2, the lead byte of U+0080-U+00BF
  bool held_cr_ = false;
  int continuations_ = 0;  // bytes still expected of a UTF-8 sequence
};

std::string VisibleText(std::string_view text);

// While it lives, what is written to stream goes through the filter when fd is a terminal
// and byte-exact otherwise (a pipe or a file gets what the program wrote). Restores the
// stream's own buffer, flushed, when it ends.
class TerminalTextGuard {
 public:
  TerminalTextGuard(std::ostream& stream, int fd);
  ~TerminalTextGuard();
  TerminalTextGuard(const TerminalTextGuard&) = delete;
  TerminalTextGuard& operator=(const TerminalTextGuard&) = delete;

 private:
  class Buffer;
  std::ostream& stream_;
  std::streambuf* original_;
  Buffer* buffer_ = nullptr;  // owned; null when fd is no terminal
};

}  // namespace mx::platform
