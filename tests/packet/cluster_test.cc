// The packet stream from a DX cluster node over telnet, against a small node on a loopback
// port: the login answered with the station's call and nothing of the TNC's set-up sent,
// spot lines through the same line building, spot list and NEED!/Have! marks, the DX SPOT
// line sent to the node, and a dropped connection made again and shown on the status line.
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <thread>

#include "cluster_node.h"
#include "eventually.h"
#include "packet/cluster_link.h"
#include "packet/packet_state.h"
#include "packet/packet_stream.h"
#include "packet/tnc_setup.h"
#include "packet_fixture.h"
#include "platform/network.h"
#include "station/entry_layout.h"

namespace mx {
namespace {

class ClusterTest : public ::testing::Test, public testing::PacketFixture {
 protected:
  ClusterTest() {
    station.config.TncEnabled = 1;
    station.settings.cluster_host = "127.0.0.1";
    station.settings.cluster_port = node.Port();
    station.settings.call = "W1AW";
    station.network = &net;
    world.countries["JA1ABC"] = 1;  // never worked: needed
    world.tallies[1] = {};
    world.countries["DL1ABC"] = 2;
    world.Worked(2, 5, 1, false);  // 20 m CW
  }
  ~ClusterTest() override { ClosePacket(station); }

  // Runs the packet duty as the key wait does (blocking in poll on the wake descriptor) until
  // done() holds, for at most ms.
  template <typename F>
  bool ServeUntil(F done, int ms = 3000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      pollfd p{PacketWakeFd(station), POLLIN, 0};
      poll(&p, 1, 50);
      while (PacketByteWaiting(station)) PacketIdle(station);
      PacketIdle(station);  // a change of the connection's state
    }
    return true;
  }
  uint8_t PacketMark() {
    return console.Screen().Get(entry_layout::kPacketMarkCol, entry_layout::kStatusRow).ch;
  }

  testing::ClusterNode node;
  platform::PosixNetwork net;
};

TEST_F(ClusterTest, TheLoginGetsTheCallAndSpotsAreMarked) {
  node.Play(testing::ClusterLine("W3LPL", "14025.0", "JA1ABC", "up 2") + "\r\n" +
            testing::ClusterLine("K1TTT", "14030.0", "DL1ABC", "CQ") + "\r\n");
  ASSERT_TRUE(StartPacket(station, true));  // at once: the node is reached in the background
  ASSERT_TRUE(ServeUntil([&] { return packet().spots.Size() == 2; }));
  EXPECT_EQ(node.ReceivedWith("\n"), "W1AW\r\n") << "the call, and nothing of the TNC set-up";
  std::vector<std::string> spots = packet().spots.OldestFirst();
  ASSERT_EQ(spots.size(), 2u);
  EXPECT_NE(spots[0].find("JA1ABC"), std::string::npos);
  EXPECT_NE(spots[0].find("NEED!"), std::string::npos) << spots[0];
  EXPECT_NE(spots[1].find("Have!"), std::string::npos) << spots[1];
  EXPECT_GE(PacketHistory(station).Count(), 3)
      << "the welcome and the spots are in the scroll-back";

  // The DX SPOT entry's line and a line typed in the packet window go to the node.
  SendToPacketSource(station, "DX 14025.0 JA1ABC up 2\r");
  SendToTnc(station, kXoff);  // pacing for a TNC, not sent to a node
  EXPECT_EQ(node.ReceivedWith("up 2\r\n"), "W1AW\r\nDX 14025.0 JA1ABC up 2\r\n");
}

TEST_F(ClusterTest, ADroppedConnectionIsMadeAgainAndShownOnTheStatusLine) {
  ASSERT_TRUE(StartPacket(station, true));
  ASSERT_TRUE(ServeUntil([&] { return PacketMark() == 14; })) << "the note: connected";
  ASSERT_EQ(node.ReceivedWith("W1AW\r\n"), "W1AW\r\n");
  node.DropClient();
  ASSERT_TRUE(ServeUntil([&] { return PacketMark() == '?'; })) << "shown as being made again";
  // Made again after the first back-off, and logged in again.
  ASSERT_TRUE(ServeUntil([&] { return PacketMark() == 14; }, 6000));
  EXPECT_TRUE(testing::Eventually([&] { return node.Accepted() == 2; }));
  EXPECT_EQ(node.ReceivedWith("W1AW\r\nW1AW\r\n"), "W1AW\r\nW1AW\r\n");
  node.Play(testing::ClusterLine("W3LPL", "14025.0", "JA1ABC") + "\r\n");
  EXPECT_TRUE(ServeUntil([&] { return packet().spots.Size() == 1; }));
}

TEST_F(ClusterTest, ANodeThatIsDownNeverHoldsUpTheStart) {
  station.settings.cluster_port = 1;  // nobody listens there
  auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(StartPacket(station, true));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_NE(packet().cluster->state(), ClusterLink::State::kUp);
  EXPECT_NE(packet().cluster->LastError().find("refused"), std::string::npos)
      << packet().cluster->LastError();
}

}  // namespace
}  // namespace mx
