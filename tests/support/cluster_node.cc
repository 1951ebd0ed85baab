/*
 * Runs a one-client TCP server on its own thread, which polls, accepts, reads and writes in a
 * single loop. Test threads never touch the client's socket while the loop runs: they leave bytes
 * or a drop request under the mutex, and the loop acts on them at its next turn. Received bytes
 * are collected over all connections. The client's descriptor and login state belong to the loop
 * until the destructor has joined it.
 */
#include "cluster_node.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "eventually.h"

namespace mx::testing {

ClusterNode::ClusterNode() {
  listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is left at zero, so the system picks a free one, and getsockname then tells which.
  if (bind(listen_fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
      listen(listen_fd_, 4) != 0)
    std::abort();
  socklen_t len = sizeof sa;
  getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&sa), &len);
  port_ = ntohs(sa.sin_port);
  thread_ = std::thread([this] { Loop(); });
}

ClusterNode::~ClusterNode() {
  stop_ = true;
  // The loop may still be using both sockets, so they are closed only after it has ended.
  thread_.join();
  if (client_ >= 0) close(client_);
  close(listen_fd_);
}

void ClusterNode::Play(const std::string& bytes) {
  std::lock_guard<std::mutex> lock(mu_);
  to_send_ += bytes;
}

void ClusterNode::DropClient() {
  std::lock_guard<std::mutex> lock(mu_);
  drop_ = true;
}

std::string ClusterNode::Received() {
  std::lock_guard<std::mutex> lock(mu_);
  return received_;
}

std::string ClusterNode::ReceivedWith(const std::string& text) {
  Eventually([&] { return Received().find(text) != std::string::npos; });
  return Received();
}

void ClusterNode::Loop() {
  while (!stop_) {
    pollfd p[2] = {{listen_fd_, POLLIN, 0}, {client_, POLLIN, 0}};
    // The 5 ms limit bounds how long a stop, a drop or queued bytes wait when the sockets are
    // quiet.
    poll(p, client_ >= 0 ? 2 : 1, 5);
    if (p[0].revents & POLLIN) {
      int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) {
        if (client_ >= 0) close(client_);
        client_ = fd;
        logged_in_ = false;
        ++accepted_;
        const char hello[] = "\r\nWelcome to the test node\r\nlogin: ";
        (void)!write(client_, hello, sizeof hello - 1);
      }
    }
    if (client_ < 0) continue;
    std::lock_guard<std::mutex> lock(mu_);
    if (drop_) {
      close(client_);
      client_ = -1;
      drop_ = false;
      continue;
    }
    if (p[1].revents & (POLLIN | POLLHUP)) {
      char buf[512];
      ssize_t n = read(client_, buf, sizeof buf);
      if (n <= 0) {
        close(client_);
        client_ = -1;
        continue;
      }
      received_.append(buf, static_cast<size_t>(n));
      if (!logged_in_ && std::string(buf, static_cast<size_t>(n)).find('\n') != std::string::npos) {
        logged_in_ = true;
        // The greeting goes in front of anything queued before the login, so the client sees it
        // first.
        to_send_.insert(0, "\r\nHello, welcome to the test node\r\n");
      }
    }
    if (logged_in_ && !to_send_.empty()) {
      ssize_t n = write(client_, to_send_.data(), to_send_.size());
      // A write may take only part of the queue; the rest stays for the next turn.
      if (n > 0) to_send_.erase(0, static_cast<size_t>(n));
    }
  }
}

}  // namespace mx::testing
