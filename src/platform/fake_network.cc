/*
 * Plays both ends of scripted connections in memory, under one mutex owned by the network. A
 * stream's Connect looks up the Endpoint that SetPeer stored under "host:port" and shares it; Send
 * feeds complete lines to the peer's answer function, and Receive takes away what the answers and
 * Push have queued. Datagrams go from Deliver through a shared Bound queue to ReceiveOne. Each
 * queue has a Signal whose pipe makes Fd() readable to poll(). Streams and sockets keep a
 * reference to the network, so it must outlive them.
 */
#include "platform/fake_network.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace mx::platform {
namespace {

std::string Key(const std::string& host, int port) {
  return host + ":" + std::to_string(port);
}

// A non-blocking pipe whose read end is readable while something waits.
struct Signal {
  // fds[0] is the end handed out for polling, fds[1] the one written to. Both are non-blocking,
  // since Clear reads until nothing is left and would otherwise hang on its last read.
  int fds[2] = {-1, -1};
  Signal() {
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) std::abort();
  }
  ~Signal() {
    close(fds[0]);
    close(fds[1]);
  }
  // A failed write is ignored: when the pipe is full it is readable already, which is all a raise
  // has to achieve.
  void Raise() { (void)!write(fds[1], "x", 1); }
  // Empties the pipe however many raises came before, so one Clear undoes them all.
  void Clear() {
    char buf[64];
    while (read(fds[0], buf, sizeof buf) > 0) {
    }
  }
};

}  // namespace

// One peer's state, kept in the map for the life of the network, so Sent and Connects still answer
// after the stream has closed. Push and Drop act only while connected is set.
struct FakeNetwork::Endpoint {
  Peer peer;
  bool connected = false, dropped = false;
  int connects = 0;
  std::string to_program, sent, partial_line;
  Signal ready;
};

struct FakeNetwork::Bound {
  std::deque<std::string> datagrams;
  Signal ready;
};

class FakeStream : public NetStream {
 public:
  explicit FakeStream(FakeNetwork& net) : net_(net) {}
  ~FakeStream() override { Close(); }

  Status Connect(const std::string& host, int port, int) override {
    // Must come before the lock is taken: Close locks the same mutex, which is not recursive.
    Close();
    std::lock_guard<std::mutex> lock(net_.mu_);
    auto it = net_.peers_.find(Key(host, port));
    if (it == net_.peers_.end() || it->second->peer.refuses)
      return Status::Error(StatusCode::kUnavailable, host + ": Connection refused");
    end_ = it->second;
    end_->connected = true;
    end_->dropped = false;
    // Bytes left unread by an earlier connection are not carried into the new one, while the sent
    // log and the connect count go on.
    end_->to_program.clear();
    end_->ready.Clear();
    ++end_->connects;
    return Status::Ok();
  }
  bool IsOpen() const override { return end_ != nullptr; }
  int Fd() const override { return end_ ? end_->ready.fds[0] : -1; }

  // Splits what is sent into lines across calls: "A\r\nB" gets an answer for "A" at once, and "B"
  // waits in partial_line for its "\n". The answer function runs with the network's mutex held, so
  // it must not call back into the network.
  Status Send(std::string_view bytes, int) override {
    std::lock_guard<std::mutex> lock(net_.mu_);
    if (!end_ || end_->dropped) return Status::Error(StatusCode::kUnavailable, "not connected");
    end_->sent.append(bytes);
    end_->partial_line.append(bytes);
    size_t nl;
    while ((nl = end_->partial_line.find('\n')) != std::string::npos) {
      std::string line = end_->partial_line.substr(0, nl);
      end_->partial_line.erase(0, nl + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (end_->peer.answer) end_->to_program += end_->peer.answer(line);
    }
    if (!end_->to_program.empty()) end_->ready.Raise();
    return Status::Ok();
  }

  // Never sleeps: what is not there has "timed out", as a real wait that ran out would.
  Status Receive(int, std::string* out) override {
    std::lock_guard<std::mutex> lock(net_.mu_);
    if (!end_) return Status::Error(StatusCode::kUnavailable, "not connected");
    out->append(end_->to_program);
    bool had = !end_->to_program.empty();
    end_->to_program.clear();
    end_->ready.Clear();
    if (!had && end_->dropped) {
      end_->connected = false;
      end_.reset();
      return Status::Error(StatusCode::kUnavailable, "connection closed by the peer");
    }
    return Status::Ok();
  }

  // Does nothing on a stream that is not open, so Connect and the destructor can call it freely.
  void Close() override {
    if (!end_) return;
    std::lock_guard<std::mutex> lock(net_.mu_);
    end_->connected = false;
    end_.reset();
  }

 private:
  FakeNetwork& net_;
  std::shared_ptr<FakeNetwork::Endpoint> end_;
};

class FakeDatagram : public DatagramSocket {
 public:
  explicit FakeDatagram(FakeNetwork& net) : net_(net) {}
  ~FakeDatagram() override {
    std::lock_guard<std::mutex> lock(net_.mu_);
    if (!key_.empty()) net_.bound_.erase(key_);
  }
  Status Bind(const std::string& address, int port) override {
    std::lock_guard<std::mutex> lock(net_.mu_);
    key_ = Key(address, port);
    if (net_.bound_.count(key_))
      return Status::Error(StatusCode::kUnavailable, key_ + ": Address already in use");
    // Shared by the map and this socket, so Deliver and ReceiveOne work on the same queue.
    bound_ = std::make_shared<FakeNetwork::Bound>();
    net_.bound_[key_] = bound_;
    return Status::Ok();
  }
  int Fd() const override { return bound_ ? bound_->ready.fds[0] : -1; }
  bool ReceiveOne(std::string* out) override {
    std::lock_guard<std::mutex> lock(net_.mu_);
    if (!bound_ || bound_->datagrams.empty()) return false;
    *out = std::move(bound_->datagrams.front());
    bound_->datagrams.pop_front();
    // The signal stays up until the last datagram is taken. After two Delivers the first
    // ReceiveOne leaves Fd() readable, and the second clears it.
    if (bound_->datagrams.empty()) bound_->ready.Clear();
    return true;
  }

 private:
  FakeNetwork& net_;
  std::string key_;
  std::shared_ptr<FakeNetwork::Bound> bound_;
};

FakeNetwork::FakeNetwork() = default;
FakeNetwork::~FakeNetwork() = default;

// Replaces the script but keeps an existing Endpoint, so an open stream gets its next answers from
// the new peer. A changed refuses flag matters only to later Connects.
void FakeNetwork::SetPeer(const std::string& host, int port, Peer peer) {
  std::lock_guard<std::mutex> lock(mu_);
  auto& end = peers_[Key(host, port)];
  if (!end) end = std::make_shared<Endpoint>();
  end->peer = std::move(peer);
}

void FakeNetwork::Push(const std::string& host, int port, const std::string& bytes) {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = peers_.find(Key(host, port));
  if (it == peers_.end() || !it->second->connected) return;
  it->second->to_program += bytes;
  it->second->ready.Raise();
}

void FakeNetwork::Drop(const std::string& host, int port) {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = peers_.find(Key(host, port));
  if (it == peers_.end() || !it->second->connected) return;
  // Only marks the endpoint: Send fails from now on, but connected stays set until Receive reports
  // the closure or the stream is closed.
  it->second->dropped = true;
  it->second->ready.Raise();  // a closed socket reads as ready too
}

std::string FakeNetwork::Sent(const std::string& host, int port) {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = peers_.find(Key(host, port));
  return it == peers_.end() ? "" : it->second->sent;
}

// Refused attempts are not counted, and an unknown peer gives 0.
int FakeNetwork::Connects(const std::string& host, int port) {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = peers_.find(Key(host, port));
  return it == peers_.end() ? 0 : it->second->connects;
}

void FakeNetwork::Deliver(const std::string& address, int port, const std::string& datagram) {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = bound_.find(Key(address, port));
  if (it == bound_.end()) return;
  it->second->datagrams.push_back(datagram);
  it->second->ready.Raise();
}

std::unique_ptr<NetStream> FakeNetwork::NewStream() {
  return std::make_unique<FakeStream>(*this);
}

std::unique_ptr<DatagramSocket> FakeNetwork::NewDatagramSocket() {
  return std::make_unique<FakeDatagram>(*this);
}

}  // namespace mx::platform
