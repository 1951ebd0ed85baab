#include "radio/rigctld_link.h"

#include "platform/clock.h"
#include "platform/network.h"
#include "radio/radio_control.h"
#include "radio/radio_family.h"
#include "radio/radio_state.h"
#include "station/station.h"

namespace mx {
namespace {

// After a failed connect the periodic poll waits this long before trying again.
constexpr int kRetryMs = 5000;
constexpr size_t kAnswerMax = 256;  // longer than any answer to f, m, F or M

void Fail(Station& s, const std::string& why) {
  RadioStateOf(s).rigctld_error = why;
  RigctldClose(s);
}

}  // namespace

bool RigctldConnect(Station& s) {
  RadioState& st = RadioStateOf(s);
  if (st.rigctld && st.rigctld->IsOpen()) return true;
  if (!s.network) return Fail(s, "no network"), false;
  if (!st.rigctld) st.rigctld = s.network->NewStream();
  Status c =
      st.rigctld->Connect(s.settings.rigctld_host, s.settings.rigctld_port, st.first_byte_limit_ms);
  if (c.ok()) return true;
  st.rigctld_retry_at_ms = s.platform.clock.MonotonicMs() + kRetryMs;
  Fail(s, c.message());
  return false;
}

bool RigctldExchange(Station& s, std::string_view command, int lines, std::string* reply) {
  reply->clear();
  if (!RigctldConnect(s)) return false;
  RadioState& st = RadioStateOf(s);
  platform::NetStream& link = *st.rigctld;
  // An answer left over from a timed-out exchange would be taken for this one's.
  std::string stale;
  if (!link.Receive(0, &stale).ok()) return Fail(s, "connection closed by rigctld"), false;
  if (Status w = link.Send(command, st.first_byte_limit_ms); !w.ok())
    return Fail(s, w.message()), false;
  auto& clock = s.platform.clock;
  int64_t deadline = clock.MonotonicMs() + st.first_byte_limit_ms;
  while (!RigctldAnswerComplete(*reply, lines)) {
    int left = static_cast<int>(deadline - clock.MonotonicMs());
    size_t before = reply->size();
    if (left <= 0 || reply->size() > kAnswerMax) return Fail(s, "rigctld did not answer"), false;
    if (Status r = link.Receive(left, reply); !r.ok()) return Fail(s, r.message()), false;
    // A wait that brought nothing ran out its time, even on a clock that does not move.
    if (reply->size() == before) return Fail(s, "rigctld did not answer in time"), false;
    deadline = clock.MonotonicMs() + st.inter_char_limit_ms;
  }
  return true;
}

void RigctldClose(Station& s) {
  RadioState& st = RadioStateOf(s);
  if (st.rigctld) st.rigctld->Close();
}

bool RigctldBackingOff(Station& s) {
  RadioState& st = RadioStateOf(s);
  bool open = st.rigctld && st.rigctld->IsOpen();
  return !open && s.platform.clock.MonotonicMs() < st.rigctld_retry_at_ms;
}

std::string RigctldLastError(Station& s) {
  return RadioStateOf(s).rigctld_error;
}

}  // namespace mx
