/*
 * A reader thread collects what the program writes to the pty, under a lock, while the test's own
 * thread plays bytes the other way. The waiting methods poll copies of that record, so they never
 * hold the lock while they sleep.
 */
#include "tnc_peer.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "serial/serial_port.h"
#include "station/station.h"

namespace mx::testing {

TncPeer::TncPeer() {
  if (!platform::PtyPair::Open(&pty_).ok()) throw std::runtime_error("no pty");
  reader_ = std::thread([this] { ReadLoop(); });
}

TncPeer::~TncPeer() {
  stop_ = true;
  reader_.join();
}

void TncPeer::Attach(Station& station) {
  std::string path = pty_->SlavePath();
  station.packet_port = std::make_shared<drivers::SerialPort>(drivers::kPacketReceiveSize,
                                                              [path](int) { return path; });
}

void TncPeer::ReadLoop() {
  while (!stop_) {
    pollfd p{pty_->Master(), POLLIN, 0};
    // The short timeout lets the thread notice stop_; a wake without POLLIN, such as a hangup,
    // brings no data to read.
    if (poll(&p, 1, 5) <= 0 || !(p.revents & POLLIN)) continue;
    char buf[512];
    ssize_t n = ::read(pty_->Master(), buf, sizeof buf);
    if (n > 0) {
      std::lock_guard<std::mutex> lock(mu_);
      received_.append(buf, static_cast<size_t>(n));
    }
  }
}

std::string TncPeer::Received() {
  std::lock_guard<std::mutex> lock(mu_);
  return received_;
}

bool TncPeer::WaitReceived(size_t n) {
  return Eventually([&] { return Received().size() >= n; });
}

std::string TncPeer::ReceivedWhenQuiet(int quiet_ms, int limit_ms) {
  std::string got = Received();
  // Time is counted in 5 ms sleeps, and new bytes reset the quiet count: at 50, ten unchanged
  // looks in a row end the wait, even if nothing ever came.
  for (int quiet = 0, waited = 0; quiet < quiet_ms && waited < limit_ms; waited += 5) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::string now = Received();
    quiet = now == got ? quiet + 5 : 0;
    got = now;
  }
  return got;
}

bool TncPeer::Play(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    pollfd p{pty_->Master(), POLLOUT, 0};
    // The 2 s limit starts afresh for each partial write, so a slow but steady reader does not
    // fail a long burst.
    if (poll(&p, 1, 2000) <= 0) return false;
    ssize_t w = ::write(pty_->Master(), bytes.data() + done, bytes.size() - done);
    if (w <= 0) throw std::runtime_error("pty write failed");
    done += static_cast<size_t>(w);
  }
  return true;
}

}  // namespace mx::testing
