// The real network: sockets opened non-blocking with close-on-exec, connects finished with
// poll() inside the caller's limit, errno turned into a Status here alone.
#include "platform/network.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mx::platform {
namespace {

// Takes the error number as an argument because callers must save errno before close(), which may
// overwrite it.
Status Unavailable(const std::string& what, int err) {
  return Status::Error(StatusCode::kUnavailable, what + ": " + std::strerror(err), err);
}

// True when fd has the events within ms (EINTR restarts with the full limit: the waits here
// are short, and a signal that must end the program is seen by the key wait).
bool WaitFor(int fd, short events, int ms) {
  pollfd p{fd, events, 0};
  int r;
  do r = poll(&p, 1, ms);
  while (r < 0 && errno == EINTR);
  // poll() also reports errors and hang-ups that were not asked for, so true means only that the
  // next call on fd will not have to wait; that call finds out whether it succeeds.
  return r == 1;
}

// Owns one descriptor, with fd_ at -1 whenever the stream is closed. A stream can be connected
// again after a failure, since Connect starts by closing what is open.
class PosixStream : public NetStream {
 public:
  ~PosixStream() override { Close(); }

  Status Connect(const std::string& host, int port, int ms) override {
    Close();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    std::string service = std::to_string(port);
    int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
    if (rc != 0) return Status::Error(StatusCode::kUnavailable, host + ": " + gai_strerror(rc));
    Status last = Status::Error(StatusCode::kUnavailable, host + ": no address");
    // Tries the resolved addresses, IPv6 or IPv4, in the resolver's order until one sets fd_. Each
    // attempt gets the full ms, and if all fail the caller sees the reason from the last one.
    for (addrinfo* a = list; a && fd_ < 0; a = a->ai_next) last = TryAddress(a, host, ms);
    freeaddrinfo(list);
    return fd_ >= 0 ? Status::Ok() : last;
  }

  bool IsOpen() const override { return fd_ >= 0; }
  int Fd() const override { return fd_; }

  // send() may take only part of the data, so the accepted prefix is cut off and the loop goes on
  // with the rest. The ms limit applies to each wait for room, not to the whole call.
  Status Send(std::string_view bytes, int ms) override {
    while (!bytes.empty()) {
      if (fd_ < 0) return Status::Error(StatusCode::kUnavailable, "not connected");
      // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error; without it SIGPIPE
      // would end the program by default.
      ssize_t n = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n > 0) {
        bytes.remove_prefix(static_cast<size_t>(n));
      } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        if (!WaitFor(fd_, POLLOUT, ms))
          return Status::Error(StatusCode::kUnavailable, "peer too slow");
      } else {
        int err = errno;
        Close();
        return Unavailable("send", err);
      }
    }
    return Status::Ok();
  }

  Status Receive(int ms, std::string* out) override {
    if (fd_ < 0) return Status::Error(StatusCode::kUnavailable, "not connected");
    if (ms > 0 && !WaitFor(fd_, POLLIN, ms)) return Status::Ok();
    char buf[4096];
    for (;;) {
      ssize_t n = recv(fd_, buf, sizeof buf, 0);
      if (n > 0) {
        out->append(buf, static_cast<size_t>(n));
        // A read that does not fill the buffer has emptied the queue for now. With 5000 bytes
        // waiting, the first pass takes 4096 and the second 904, then returns; with exactly 4096,
        // the second pass meets EAGAIN and also returns Ok.
        if (static_cast<size_t>(n) < sizeof buf) return Status::Ok();
        continue;
      }
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) return Status::Ok();
      int err = n == 0 ? ECONNRESET : errno;
      Close();
      return n == 0 ? Status::Error(StatusCode::kUnavailable, "connection closed by the peer")
                    : Unavailable("receive", err);
    }
  }

  void Close() override {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  Status TryAddress(const addrinfo* a, const std::string& host, int ms) {
    int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) return Unavailable("socket", errno);
    // On a non-blocking socket EINPROGRESS is the normal answer: the handshake goes on in the
    // background and the poll below waits for it.
    if (connect(fd, a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
      int err = errno;
      close(fd);
      return Unavailable(host, err);
    }
    if (!WaitFor(fd, POLLOUT, ms)) {
      close(fd);
      return Status::Error(StatusCode::kUnavailable, host + ": no answer in time");
    }
    // The socket becomes writable when the connect fails as well as when it succeeds, so SO_ERROR
    // has to be read to tell a refusal from a connection.
    int err = 0;
    socklen_t len = sizeof err;
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
    if (err != 0) {
      close(fd);
      return Unavailable(host, err);
    }
    int one = 1;  // short request lines: no waiting to fill a segment
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // fd_ is set only once the connection stands. The failure paths close the local descriptor, so
    // IsOpen stays false and the loop in Connect moves on.
    fd_ = fd;
    return Status::Ok();
  }

  int fd_ = -1;
};

class PosixDatagramSocket : public DatagramSocket {
 public:
  ~PosixDatagramSocket() override {
    if (fd_ >= 0) close(fd_);
  }

  Status Bind(const std::string& address, int port) override {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, address.c_str(), &sa.sin_addr) != 1)
      return Status::Error(StatusCode::kInvalid, address + " is not an IPv4 address");
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return Unavailable("socket", errno);
    int one = 1;  // JTDX and WSJT-X may feed several listeners on one port
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
      int err = errno;
      close(fd);
      return Unavailable(address + ":" + std::to_string(port), err);
    }
    // The old socket is given up only after the new one is bound, so a failed Bind leaves the
    // earlier binding working.
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
    return Status::Ok();
  }

  int Fd() const override { return fd_; }

  bool ReceiveOne(std::string* out) override {
    if (fd_ < 0) return false;
    // An IPv4 UDP payload is at most 65507 bytes, so this size never cuts a datagram short. An
    // empty datagram still returns true, with *out empty.
    out->resize(65536);
    ssize_t n = recv(fd_, out->data(), out->size(), 0);
    if (n < 0) {
      out->clear();
      return false;
    }
    out->resize(static_cast<size_t>(n));
    return true;
  }

 private:
  int fd_ = -1;
};

}  // namespace

std::unique_ptr<NetStream> PosixNetwork::NewStream() {
  return std::make_unique<PosixStream>();
}

std::unique_ptr<DatagramSocket> PosixNetwork::NewDatagramSocket() {
  return std::make_unique<PosixDatagramSocket>();
}

}  // namespace mx::platform
