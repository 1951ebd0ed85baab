/*
 * Turns control characters in a byte stream into visible three-byte UTF-8 pictures, holding back
 * at most one byte whose meaning depends on the next. VisibleText runs a whole string through a
 * fresh filter, while TerminalTextGuard swaps a filtering buffer into a stream when its descriptor
 * is a terminal. Both end with Finish, without which a held last byte would be lost.
 */
#include "platform/terminal_text.h"

#include <unistd.h>

namespace mx::platform {
namespace {

void PutCodePoint(char32_t cp, std::string* out) {  // U+0800-U+FFFF: three bytes
  out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
  out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
  out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
}

constexpr char32_t kControlPictures = 0x2400, kDeletePicture = 0x2421, kReplacement = 0xFFFD;

int ContinuationsAfter(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return 0;
}

}  // namespace

void VisibleTextFilter::Feed(unsigned char b, std::string* out) {
  if (held_cr_) {
    held_cr_ = false;
    if (b == '\n') {
      out->append("\r\n");
      return;
    }
    // The held CR stood alone: its picture goes out and b is still handled below, so "\r\r\n"
    // gives one picture, then CR LF.
    PutCodePoint(kControlPictures + '\r', out);
  }
  const bool continuation = b >= 0x80 && b <= 0xBF;
  // C2 then 85 becomes a single U+FFFD; C2 then A9 releases the C2 and lets A9 pass as its
  // continuation.
  if (held_c2_) {
    held_c2_ = false;
    if (b <= 0x9F && continuation) return PutCodePoint(kReplacement, out);  // U+0080-U+009F
    out->push_back(static_cast<char>(0xC2));
    continuations_ = 1;
  }
  // Must precede the C1 test below: in E2 94 80 the last two bytes lie in 80-9F and would each
  // become U+FFFD.
  if (continuations_ > 0 && continuation) {
    --continuations_;
    out->push_back(static_cast<char>(b));
    return;
  }
  continuations_ = 0;
  if (b == 0xC2) {
    held_c2_ = true;
  } else if (b == '\r') {
    held_cr_ = true;
  } else if (b < 0x20 && b != '\t' && b != '\n') {
    // ESC, 0x1B, gives U+241B, sent as E2 90 9B.
    PutCodePoint(kControlPictures + b, out);
  } else if (b == 0x7F) {
    PutCodePoint(kDeletePicture, out);
  } else if (b >= 0x80 && b <= 0x9F) {
    PutCodePoint(kReplacement, out);  // a raw C1 byte, which an 8-bit terminal obeys
  } else {
    out->push_back(static_cast<char>(b));
    continuations_ = ContinuationsAfter(b);
  }
}

void VisibleTextFilter::Finish(std::string* out) {
  if (held_c2_) out->push_back(static_cast<char>(0xC2));
  if (held_cr_) PutCodePoint(kControlPictures + '\r', out);
  held_c2_ = held_cr_ = false;
  continuations_ = 0;
}

std::string VisibleText(std::string_view text) {
  VisibleTextFilter filter;
  std::string out;
  out.reserve(text.size());
  for (char c : text) filter.Feed(static_cast<unsigned char>(c), &out);
  filter.Finish(&out);
  return out;
}

// A stream buffer that filters into the stream's own one.
class TerminalTextGuard::Buffer : public std::streambuf {
 public:
  explicit Buffer(std::streambuf* out) : out_(out) {}
  void Finish() {
    std::string rest;
    filter_.Finish(&rest);
    Put(rest);
    out_->pubsync();
  }

 protected:
  int overflow(int c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    char ch = static_cast<char>(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    std::string text;
    for (std::streamsize i = 0; i < n; ++i) filter_.Feed(static_cast<unsigned char>(s[i]), &text);
    // Counts source bytes, not the filtered ones, which may be more.
    return Put(text) ? n : 0;
  }
  // A byte the filter holds stays held over a flush, so a CR and LF written on either side of it
  // still pair.
  int sync() override { return out_->pubsync(); }

 private:
  bool Put(const std::string& text) {
    return out_->sputn(text.data(), static_cast<std::streamsize>(text.size())) ==
           static_cast<std::streamsize>(text.size());
  }
  std::streambuf* out_;
  VisibleTextFilter filter_;
};

TerminalTextGuard::TerminalTextGuard(std::ostream& stream, int fd)
    : stream_(stream), original_(stream.rdbuf()) {
  if (isatty(fd) != 1) return;
  buffer_ = new Buffer(original_);
  stream_.rdbuf(buffer_);
}

TerminalTextGuard::~TerminalTextGuard() {
  if (!buffer_) return;
  // Flush and Finish both need the filtering buffer, so it is replaced and deleted only after
  // them.
  stream_.flush();
  buffer_->Finish();
  stream_.rdbuf(original_);
  delete buffer_;
}

}  // namespace mx::platform
