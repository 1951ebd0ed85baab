/*
 * Feeds test bytes straight into the packet stream, with no port between.
 */
#include "packet_fixture.h"

#include "packet/packet_stream.h"

namespace mx::testing {

void PacketFixture::Feed(const std::string& bytes) {
  for (char c : bytes) PacketReceiveByte(station, static_cast<uint8_t>(c));
}

}  // namespace mx::testing
