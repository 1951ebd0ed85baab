// A small DX cluster node on a real TCP port of the loopback interface, for the cluster
// tests: it asks each new connection for its call ("login: "), records what it is sent, plays
// the lines a test gives it once the call has come (as a node does), and can drop the connection to
// see it made again.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace mx::testing {

class ClusterNode {
 public:
  ClusterNode();  // listening on 127.0.0.1 at a free port
  ~ClusterNode();
  int Port() const { return port_; }
  void Play(const std::string& bytes);  // to the connected client (queued until one is)
  void DropClient();                    // closes the client's connection
  std::string Received();               // every byte received, over all connections
  std::string ReceivedWith(const std::string& text);  // waits (2 s at most) until it is there
  int Accepted() const { return accepted_; }

 private:
  void Loop();
  int listen_fd_ = -1, client_ = -1, port_ = 0;
  std::mutex mu_;
  std::string received_, to_send_;
  bool drop_ = false;
  bool logged_in_ = false;  // the client answered the login: lines are played from then on
  std::atomic<int> accepted_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace mx::testing
