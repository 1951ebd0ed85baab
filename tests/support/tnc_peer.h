// A TNC at the other end of a pseudo-terminal: records every byte the program sends and
// plays bytes back to it. The station's packet port is made over the pty's slave end.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "eventually.h"
#include "platform/serial_device.h"

namespace mx {
struct Station;
}

namespace mx::testing {

class TncPeer {
 public:
  TncPeer();
  ~TncPeer();
  // Gives the station a packet port whose every port number opens this pty.
  void Attach(Station& station);
  std::string Received();
  // Waits (at most 2 s) until at least n bytes were received.
  bool WaitReceived(size_t n);
  // What has arrived once nothing more comes for quiet_ms (at most limit_ms in all): a loaded
  // machine, as under the thread sanitizer, can take its time to pass the bytes on.
  std::string ReceivedWhenQuiet(int quiet_ms = 50, int limit_ms = 2000);
  // Writes bytes to the program; the device holds what the ring has no room for, so a long
  // burst returns only as the program takes it. False when it took nothing for 2 s.
  bool Play(const std::string& bytes);

 private:
  void ReadLoop();
  std::unique_ptr<platform::PtyPair> pty_;
  std::mutex mu_;
  std::string received_;
  std::atomic<bool> stop_{false};
  std::thread reader_;
};

}  // namespace mx::testing
