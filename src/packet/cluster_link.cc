/*
 * Keeps a telnet session to a cluster node going on its own thread and hands the received bytes to
 * the program's thread. Run repeats Session and pauses between attempts; Session moves bytes in
 * both directions, with Take separating telnet commands from text. mu_ guards the two byte queues,
 * the stop flag and the error text, while the state, its change flag and the connection count are
 * atomics. Two pipes carry the wake-ups: wake_ towards the reader, notify_ towards the connection
 * thread.
 */
#include "packet/cluster_link.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>

#include "platform/network.h"

namespace mx {
namespace {

// A node that does not answer a connect in this long is tried again later; it also bounds how
// long ending the program may wait for the thread.
constexpr int kConnectLimitMs = 3000;
constexpr size_t kRingMax = 64 * 1024;  // received bytes kept unread; later ones are dropped
constexpr uint8_t kIac = 255, kWill = 251, kWont = 252, kDo = 253, kDont = 254;

// The prompts nodes ask for the call with (DXSpider, AR-Cluster, CC Cluster), lower case.
constexpr const char* kPrompts[] = {"login:", "call:", "callsign:", "call sign:"};

// Both ends must be non-blocking: Drain reads until nothing is left, and a wake-up write must not
// stall on a full pipe. A write refused for that reason loses nothing, since the descriptor is
// readable already.
void MakePipe(int fds[2]) {
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) std::abort();
}

void Drain(int fd) {
  char buf[64];
  while (read(fd, buf, sizeof buf) > 0) {
  }
}

bool EndsWithPrompt(const std::string& tail) {
  std::string t = tail;
  while (!t.empty() && t.back() == ' ') t.pop_back();
  for (const char* p : kPrompts) {
    std::string_view pv(p);
    if (t.size() >= pv.size() && t.compare(t.size() - pv.size(), pv.size(), pv) == 0) return true;
  }
  return false;
}

}  // namespace

ClusterLink::ClusterLink(platform::Network& network, std::string host, int port, std::string call)
    : network_(network), host_(std::move(host)), call_(std::move(call)), port_(port) {
  MakePipe(wake_);
  MakePipe(notify_);
  // Started last, because Run uses the pipes at once. The network must outlive this object, as the
  // thread goes on calling it.
  thread_ = std::thread([this] { Run(); });
}

ClusterLink::~ClusterLink() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    stop_ = true;
  }
  // The condition variable ends a back-off pause and the pipe byte ends the poll in Session. The
  // pipes are closed only after the join, since the thread may use them until then.
  cv_.notify_all();
  (void)!write(notify_[1], "s", 1);
  thread_.join();
  for (int fd : {wake_[0], wake_[1], notify_[0], notify_[1]}) close(fd);
}

bool ClusterLink::ByteWaiting() {
  std::lock_guard<std::mutex> lock(mu_);
  return !received_.empty();
}

uint8_t ClusterLink::ReadByte() {
  std::lock_guard<std::mutex> lock(mu_);
  if (received_.empty()) return 0;
  uint8_t b = static_cast<uint8_t>(received_.front());
  received_.erase(0, 1);
  // The descriptor stays readable until the last byte is taken. Draining under mu_ keeps Take from
  // adding a byte between the test and the drain.
  if (received_.empty()) Drain(wake_[0]);
  return b;
}

void ClusterLink::Send(std::string_view bytes) {
  std::lock_guard<std::mutex> lock(mu_);
  if (state_ != State::kUp) return;
  for (char c : bytes) {
    outgoing_.push_back(c);
    if (c == '\r') outgoing_.push_back('\n');  // telnet's line end
  }
  (void)!write(notify_[1], "o", 1);
}

void ClusterLink::SetState(State s) {
  if (state_.exchange(s) == s) return;
  state_changed_ = true;
  (void)!write(wake_[1], "c", 1);
}

bool ClusterLink::TakeStateChange() {
  std::lock_guard<std::mutex> lock(mu_);
  if (received_.empty()) Drain(wake_[0]);
  return state_changed_.exchange(false);
}

std::string ClusterLink::LastError() {
  std::lock_guard<std::mutex> lock(mu_);
  return last_error_;
}

bool ClusterLink::WaitOrStop(int ms) {
  std::unique_lock<std::mutex> lock(mu_);
  return !cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stop_; });
}

void ClusterLink::Run() {
  int backoff = first_backoff_ms_;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mu_);
      if (stop_) return;
    }
    SetState(State::kConnecting);
    bool was_up = Session();
    SetState(State::kWaiting);
    // With the default limits, failed connects are followed by pauses of 2, 4, 8, 16, 32 and then
    // 60 seconds. A session that was up starts the series again at 2.
    if (was_up) backoff = first_backoff_ms_;
    if (!WaitOrStop(backoff)) return;
    if (!was_up) backoff = std::min(backoff * 2, max_backoff_ms_);
  }
}

bool ClusterLink::Session() {
  std::unique_ptr<platform::NetStream> stream = network_.NewStream();
  Status c = stream->Connect(host_, port_, kConnectLimitMs);
  if (!c.ok()) {
    std::lock_guard<std::mutex> lock(mu_);
    last_error_ = c.message();
    return false;
  }
  {
    // Nothing half done may carry over from the last connection: a telnet command cut off by the
    // drop would swallow the first new byte, and old queued lines would go out late. Unread bytes
    // in received_ are kept.
    std::lock_guard<std::mutex> lock(mu_);
    call_sent_ = false;
    prompt_tail_.clear();
    telnet_verb_ = 0;
    outgoing_.clear();
  }
  ++connects_;
  SetState(State::kUp);
  for (;;) {
    pollfd p[2] = {{stream->Fd(), POLLIN, 0}, {notify_[0], POLLIN, 0}};
    poll(p, 2, 1000);
    Drain(notify_[0]);
    std::string in, reply;
    Status r = stream->Receive(0, &in);
    {
      std::lock_guard<std::mutex> lock(mu_);
      if (stop_) return true;
      Take(in, &reply);
      // The answer to the call prompt goes out ahead of lines queued by Send.
      reply += outgoing_;
      outgoing_.clear();
    }
    if (!reply.empty() && r.ok()) r = stream->Send(reply, 2000);
    if (!r.ok()) {
      std::lock_guard<std::mutex> lock(mu_);
      last_error_ = r.message();
      return true;
    }
  }
}

void ClusterLink::Take(std::string_view bytes, std::string* reply) {
  bool any = false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    uint8_t b = static_cast<uint8_t>(bytes[i]);
    // telnet_verb_ outlives the call, so a command split between two reads is still recognised.
    // Bytes 255 253 1 (DO, option 1) are answered with 255 252 1 (WONT), and none of them reaches
    // received_.
    if (telnet_verb_ == kIac) {  // the byte after IAC
      telnet_verb_ = (b >= kWill && b <= kDont) ? b : 0;
      if (b != kIac) continue;       // IAC IAC is a data byte 255
    } else if (telnet_verb_ != 0) {  // the option of WILL/WONT/DO/DONT: refuse what is asked
      auto refuse = [&](uint8_t answer) {
        *reply += {static_cast<char>(kIac), static_cast<char>(answer), static_cast<char>(b)};
      };
      if (telnet_verb_ == kDo) refuse(kWont);
      if (telnet_verb_ == kWill) refuse(kDont);
      telnet_verb_ = 0;
      continue;
    } else if (b == kIac) {
      telnet_verb_ = kIac;
      continue;
    }
    if (received_.size() < kRingMax) received_.push_back(static_cast<char>(b)), any = true;
    if (b == '\r' || b == '\n') {
      prompt_tail_.clear();
    } else if (prompt_tail_.size() < 64) {
      prompt_tail_.push_back(static_cast<char>(std::tolower(b)));
    }
  }
  // Tested after the whole block, so a prompt counts only when it ends what has arrived so far.
  // The call is sent once per connection.
  if (!call_sent_ && !call_.empty() && EndsWithPrompt(prompt_tail_)) {
    *reply += call_ + "\r\n";
    call_sent_ = true;
  }
  if (any) (void)!write(wake_[1], "r", 1);
}

}  // namespace mx
