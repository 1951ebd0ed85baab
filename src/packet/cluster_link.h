// The packet stream from a DX cluster node over telnet, in place of the TNC: a thread of its
// own connects to the node of the station's settings (so connecting, a slow name lookup or a
// node that is down never holds up the entry screen), answers the node's call-sign prompt
// ("login:", "Please enter your call:") with the station's call, and puts every byte received
// into a ring the program's thread reads as it reads the TNC's. A dropped or refused
// connection is made again after a back-off of 2, 4, 8 ... up to 60 seconds. Telnet option
// negotiation (IAC sequences) is refused and kept out of the stream. Thread-safe.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace mx::platform {
class Network;
}

namespace mx {

class ClusterLink {
 public:
  enum class State { kConnecting, kUp, kWaiting };  // kWaiting: down, retrying later

  // The network, host, port and call are the node's and the station's; the call may be empty
  // (nothing is sent at the prompt then).
  ClusterLink(platform::Network& network, std::string host, int port, std::string call);
  ~ClusterLink();  // stops the thread and closes the connection
  ClusterLink(const ClusterLink&) = delete;
  ClusterLink& operator=(const ClusterLink&) = delete;

  // The descriptor that is readable while received bytes wait, for the key wait's poll().
  int WakeFd() const { return wake_[0]; }
  bool ByteWaiting();
  uint8_t ReadByte();  // 0 when none waits
  // Queues bytes for the node (a typed line, the DX SPOT line); a lone CR becomes CR LF.
  // Dropped while the connection is down.
  void Send(std::string_view bytes);

  State state() const { return state_; }
  // True once after each change of state (the wake descriptor is raised for it, and cleared
  // here when no byte waits), so the status line follows the connection.
  bool TakeStateChange();
  int Connects() const { return connects_; }
  std::string LastError();

  // Back-off limits, shortened by tests.
  void SetBackOffForTest(int first_ms, int max_ms) {
    first_backoff_ms_ = first_ms, max_backoff_ms_ = max_ms;
  }

 private:
  void Run();
  // One connection from connect to drop; false when the connect failed.
  bool Session();
  // Received bytes into the ring (telnet commands taken out, the prompt watched); what must
  // go back to the node (refusals, the call) is appended to *reply.
  void Take(std::string_view bytes, std::string* reply);
  bool WaitOrStop(int ms);
  void SetState(State s);

  platform::Network& network_;
  const std::string host_, call_;
  const int port_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::string received_, outgoing_, last_error_;
  std::string prompt_tail_;  // the end of the line being received, lower case, for the prompt
  bool call_sent_ = false;
  uint8_t telnet_verb_ = 0;  // in a telnet command: IAC seen, or WILL/WONT/DO/DONT seen
  bool stop_ = false;
  std::atomic<State> state_{State::kConnecting};
  std::atomic<int> connects_{0};
  std::atomic<bool> state_changed_{false};
  int first_backoff_ms_ = 2000, max_backoff_ms_ = 60000;
  int wake_[2] = {-1, -1};    // readable while received_ holds bytes
  int notify_[2] = {-1, -1};  // wakes the thread for outgoing bytes and for stop
  std::thread thread_;
};

}  // namespace mx
