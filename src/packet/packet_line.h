// The line being assembled from the TNC's byte stream, one byte at a time. Only printable
// ASCII (0x20..0x7E) is kept, so nothing the TNC sends can reach the screen as a control
// character; a line holds at most 78 characters and is completed by CR, by reaching 78
// characters, or at once when it reads exactly "cmd:" (the TNC's prompt has no line end).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace mx {

constexpr int kPacketLineWidth = 78;

class PacketLine {
 public:
  // Takes one received byte; returns the completed line (unpadded) when this byte completed
  // one. Line feeds, other control bytes and 0x7F and above are ignored.
  std::optional<std::string> Feed(uint8_t byte);
  const std::string& Current() const { return text_; }
  void Reset() { text_.clear(); }

 private:
  std::string Complete();
  std::string text_;  // its length is the column counter less one
};

}  // namespace mx
