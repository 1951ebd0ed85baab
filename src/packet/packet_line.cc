/*
 * Builds text lines from single bytes, with text_ holding the unfinished line between calls to
 * Feed.
 */
#include "packet/packet_line.h"

namespace mx {

std::optional<std::string> PacketLine::Feed(uint8_t byte) {
  if (byte >= 0x20 && byte <= 0x7E) {
    text_.push_back(static_cast<char>(byte));
    if (text_.size() >= static_cast<size_t>(kPacketLineWidth) || text_ == "cmd:") {
      return Complete();
    }
    return std::nullopt;
  }
  // A CR with nothing before it yields an empty line, not nullopt.
  if (byte == 0x0D) return Complete();
  if (byte == 0x08 && !text_.empty()) text_.pop_back();
  return std::nullopt;
}

std::string PacketLine::Complete() {
  std::string line;
  line.swap(text_);
  return line;
}

}  // namespace mx
