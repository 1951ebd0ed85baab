// An in-memory network for tests: each host:port is a scripted peer that answers the lines
// the program sends, can send unasked (a cluster's spot lines), refuse connections (a daemon
// that is down), stay silent (a slow one) or drop the connection. Datagrams are delivered to
// the socket bound at an address and port. Descriptors are pipes that are readable while
// something waits, so a key wait's poll() sees them as it sees a socket. Thread-safe.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/network.h"

namespace mx::platform {

class FakeNetwork : public Network {
 public:
  struct Peer {
    bool refuses = false;  // a connect fails at once, as to a port nobody listens on
    // The answer to each line the program sends (without its "\n"); empty: no answer.
    std::function<std::string(const std::string& line)> answer;
  };

  FakeNetwork();
  ~FakeNetwork() override;

  void SetPeer(const std::string& host, int port, Peer peer);
  // The peer sends bytes unasked to the program's open connection.
  void Push(const std::string& host, int port, const std::string& bytes);
  // The peer closes the open connection (what it sent before is still read first).
  void Drop(const std::string& host, int port);
  std::string Sent(const std::string& host, int port);  // every byte the program sent there
  int Connects(const std::string& host, int port);      // connections made so far
  // A datagram for the socket bound at address:port (dropped when none is).
  void Deliver(const std::string& address, int port, const std::string& datagram);

  std::unique_ptr<NetStream> NewStream() override;
  std::unique_ptr<DatagramSocket> NewDatagramSocket() override;

  struct Endpoint;
  struct Bound;

 private:
  friend class FakeStream;
  friend class FakeDatagram;
  std::mutex mu_;
  std::map<std::string, std::shared_ptr<Endpoint>> peers_;
  std::map<std::string, std::shared_ptr<Bound>> bound_;
};

}  // namespace mx::platform
