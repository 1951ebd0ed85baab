// Exchanges are request/reply on the radio port with time limits measured on the station's
// clock; the waits block in the driver (no busy loop) and a timed-out wait ends the wait even
// when the clock is a fake that does not move by itself.
#include "radio/radio_control.h"

#include <algorithm>
#include <memory>

#include "logdb/contact_record.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "radio/band_mode.h"
#include "radio/radio_family.h"
#include "radio/radio_state.h"
#include "radio/rigctld_link.h"
#include "serial/serial_port.h"
#include "station/entry_layout.h"
#include "station/station.h"
#include "windows/window_ids.h"
#include "windows/window_stack.h"

namespace mx {

namespace {

// The radio mark of the status line. On: CP437 247 (≈) yellow on red; off: a blank in the
// status line's black on cyan.
constexpr platform::Cell kRadioMarkOn{247, 0x4E}, kRadioMarkOff{' ', 0x30};
// Sending is not acknowledged; a device that does not drain its queue in this time is given up
// on (the following reading then fails on its own limits).
constexpr int kTransmitWaitMs = 2000;
constexpr int kTunePauseMs = 200;
constexpr size_t kTextMax = 255;
// Between the bytes of a network answer (family Y): a line from rigctld comes in one segment.
constexpr int kNetInterCharMs = 100;

char Family(const Station& s) {
  return s.config.RadioFamily.empty() ? 0 : s.config.RadioFamily[0];
}

drivers::SerialPort& Port(Station& s) {
  if (!s.radio_port) s.radio_port = drivers::SerialPort::MakeRadioPort(s.program_dir);
  return *s.radio_port;
}

void Send(Station& s, std::string_view frame) {
  Port(s).SendString(frame);
}
void WaitSent(Station& s) {
  Port(s).WaitTransmitEmpty(kTransmitWaitMs);
}
void CommandDelay(Station& s) {
  Pause(s, s.config.RadioDelay);
}

// True when a byte is waiting, at the latest by deadline (a time on the station's clock).
bool WaitByteUntil(Station& s, int64_t deadline) {
  drivers::SerialPort& port = Port(s);
  while (port.ReceiveEmpty()) {
    int64_t left = deadline - s.platform.clock.MonotonicMs();
    if (left <= 0) return false;
    if (!port.WaitReceive(static_cast<int>(left))) return !port.ReceiveEmpty();
  }
  return true;
}

// Appends to reply every byte that arrives within ms (read as it comes, so a long status
// block never overflows the ring), up to the length of a text. A flood ends it at the
// deadline, or after kCollectMax bytes when the clock does not move.
void CollectFor(Station& s, int ms, std::string* reply) {
  constexpr int kCollectMax = 4 * kTextMax;
  drivers::SerialPort& port = Port(s);
  auto& clock = s.platform.clock;
  int64_t deadline = clock.MonotonicMs() + ms;
  int taken = 0;
  do {
    while (!port.ReceiveEmpty() && taken < kCollectMax) {
      uint8_t b = port.ReadByte();
      ++taken;
      if (reply && reply->size() < kTextMax) reply->push_back(static_cast<char>(b));
    }
  } while (taken < kCollectMax && clock.MonotonicMs() < deadline && WaitByteUntil(s, deadline));
}

// Sends command and collects the reply; true when it has more than 5 bytes.
bool Exchange(Station& s, std::string_view command, std::string* reply) {
  drivers::SerialPort& port = Port(s);
  RadioState& st = RadioStateOf(s);
  const char family = Family(s);
  const uint8_t end = EndOfReplyByte(family, s.config.RadioTerminator);
  const size_t limit = ReplyLengthLimit(family);
  auto& clock = s.platform.clock;
  reply->clear();
  // Stale bytes go before the command is sent, so a quick answer cannot be flushed away.
  port.FlushReceive();
  port.SendString(command);
  WaitSent(s);
  int64_t first_deadline = clock.MonotonicMs() + st.first_byte_limit_ms;
  if (!WaitByteUntil(s, first_deadline)) return false;
  while (reply->size() < limit) {
    if (!WaitByteUntil(s, clock.MonotonicMs() + st.inter_char_limit_ms)) break;
    uint8_t b = port.ReadByte();
    reply->push_back(static_cast<char>(b));
    if (b == end) break;
  }
  return reply->size() > 5;
}

uint8_t CivAddress(const Station& s) {
  return s.settings.civ_address ? static_cast<uint8_t>(s.settings.civ_address)
                                : RadioAddress(Family(s));
}

// One CI-V frame into *frame, from FE FE to FD: bytes before FE FE are dropped, and the first
// byte must come by deadline, the others within the inter-character limit. A flood of bytes
// that never make a frame fails at the deadline or after kCollectMax bytes.
bool ReadCivFrame(Station& s, int64_t deadline, std::string* frame) {
  constexpr int kCollectMax = 4 * kTextMax;
  drivers::SerialPort& port = Port(s);
  auto& clock = s.platform.clock;
  frame->clear();
  for (int taken = 0; taken < kCollectMax; ++taken) {
    int64_t until =
        frame->size() < 2 ? deadline : clock.MonotonicMs() + RadioStateOf(s).inter_char_limit_ms;
    if (!WaitByteUntil(s, until)) return false;
    char b = static_cast<char>(port.ReadByte());
    if (frame->size() < 2) {
      if (b == '\xFE')
        frame->push_back(b);
      else
        frame->clear();
      if (clock.MonotonicMs() >= deadline) return false;
      continue;
    }
    if (b == '\xFE' && frame->size() == 2) continue;  // a longer preamble
    frame->push_back(b);
    if (b == '\xFD') return true;
    if (frame->size() >= kTextMax) frame->clear();
  }
  return false;
}

// Sends a CI-V command and takes the radio's answer into *reply, skipping the interface's
// echo of the command (learning whether there is one) and other traffic on the bus. Each
// frame that is not the answer gives the radio the first-byte limit again, so an echoing
// interface costs no time off the radio's own.
bool CivExchange(Station& s, std::string_view command, std::string* reply) {
  constexpr int kFramesMax = 8;  // a busy bus of transceive reports gives up after these
  RadioState& st = RadioStateOf(s);
  auto& clock = s.platform.clock;
  Port(s).FlushReceive();
  Port(s).SendString(command);
  WaitSent(s);
  for (int n = 0; n < kFramesMax; ++n) {
    if (!ReadCivFrame(s, clock.MonotonicMs() + st.first_byte_limit_ms, reply)) return false;
    switch (CivFrameKindOf(*reply, CivAddress(s))) {
      case CivFrameKind::kReply:
        if (st.civ_echo == RadioState::CivEcho::kUnknown)
          st.civ_echo = RadioState::CivEcho::kSilent;
        return reply->size() > 5;
      case CivFrameKind::kEcho:
        st.civ_echo = RadioState::CivEcho::kEchoes;
        break;
      case CivFrameKind::kOther:
        break;
    }
  }
  return false;
}

// A CI-V set command: true only when the radio answers FB. FA (refused) and silence fail.
bool CivSet(Station& s, std::string_view frame) {
  std::string reply;
  return !frame.empty() && CivExchange(s, frame, &reply) && CivAcknowledgement(reply) == true;
}

void Resynchronise(Station& s) {
  drivers::SerialPort& port = Port(s);
  port.FlushReceive();
  port.FlushTransmit();
  Send(s, VwResyncFrame(Family(s)));
  CollectFor(s, s.config.RadioDelay, nullptr);
  port.FlushTransmit();
  Send(s, VwCloseFrame());
  CommandDelay(s);
  port.FlushReceive();
}

// One frame of the V/W handshake: send, wait the command delay, drop the answer.
void VwSendAndDrop(Station& s, std::string_view frame) {
  Send(s, frame);
  CommandDelay(s);
  Port(s).FlushReceive();
}

// The echo-handshake reading of V and W: the reply, empty when the radio did not echo.
std::string EchoHandshake(Station& s) {
  drivers::SerialPort& port = Port(s);
  std::string reply;
  port.FlushReceive();
  port.FlushTransmit();
  Send(s, VwOpenFrame());
  CollectFor(s, s.config.RadioDelay, &reply);
  port.FlushTransmit();
  if (reply == VwOpenFrame()) {
    Send(s, VwCloseFrame());
    reply.clear();
    CollectFor(s, s.config.RadioDelay, &reply);
  } else {
    reply.clear();
  }
  Resynchronise(s);
  return reply;
}

// The reply (and, for D..S, the mode reply) of one reading; false when an exchange failed.
bool RequestReading(Station& s, std::string* reply, std::string* mode_reply) {
  const char family = Family(s);
  ReadRequests req = ReadRequestsOf(family, s.config.RadioVariant);
  switch (KindOf(family)) {
    case RadioKind::kEchoV:
    case RadioKind::kEchoW:
      *reply = EchoHandshake(s);
      return !reply->empty();
    case RadioKind::kAddressed: {
      ReadRequests civ = CivReadRequests(CivAddress(s));
      if (!CivExchange(s, civ.first, reply)) return false;
      if (size_t n = CivFrequencyBytes(*reply)) RadioStateOf(s).civ_freq_bytes = n;
      return CivExchange(s, civ.second, mode_reply);
    }
    case RadioKind::kRigctld:
      return RigctldExchange(s, kRigctldGetFrequency, 1, reply) &&
             RigctldExchange(s, kRigctldGetMode, 2, mode_reply);
    case RadioKind::kNone:
    case RadioKind::kUncontrolled:
      return false;
    default:
      return Exchange(s, req.first, reply);
  }
}

}  // namespace

RadioState& RadioStateOf(Station& station) {
  if (!station.radio) station.radio = std::make_shared<RadioState>();
  return *station.radio;
}

int FirstByteLimitMs() {
  return 400;
}

int InterCharLimitMs(int rate) {
  int tenth = std::max(rate, 10) / 10;
  int ms = 100 * (1000 / tenth);
  return ms > 0 ? ms : 50;
}

// Family Y has no serial port: "open" is connected to rigctld. A daemon that is down is a
// radio that does not answer (the reading fails), not a missing port: the radio stays on and
// the next use connects again.
bool OpenRigctld(Station& s) {
  RadioState& st = RadioStateOf(s);
  st.first_byte_limit_ms = FirstByteLimitMs();
  st.inter_char_limit_ms = kNetInterCharMs;
  s.entry.radio_port_open = RigctldConnect(s);
  return s.entry.radio_port_open;
}

bool OpenRadio(Station& s) {
  if (KindOf(Family(s)) == RadioKind::kRigctld) return OpenRigctld(s);
  drivers::SerialPort& port = Port(s);
  ConfigRecord& c = s.config;
  s.entry.radio_port_open = true;
  uint16_t r = port.OpenPort(c.RadioPort, c.RadioPortAddress, c.RadioIrq);
  if (r != drivers::kOpened && r != drivers::kAlreadyOpen) {
    if (s.windows) {
      s.windows->ShowWindow(r == drivers::kBadPortNumber ? win::kBadport : win::kUnknown, 2,
                            /*wait=*/true, /*remove_after=*/true);
    }
    c.RadioEnabled = 0;
    ShowRadioMark(s);
    s.entry.radio_port_open = false;
    return false;
  }
  port.RaiseDtr();
  port.SetBaudRate(c.RadioBaud);
  port.SetLineFormat(static_cast<uint8_t>(c.RadioParity), static_cast<uint8_t>(c.RadioStopBits));
  RadioState& st = RadioStateOf(s);
  st.first_byte_limit_ms = FirstByteLimitMs();
  st.inter_char_limit_ms = InterCharLimitMs(c.RadioBaud);
  return true;
}

void ShowRadioMark(Station& s) {
  platform::Cell mark = s.config.RadioEnabled ? kRadioMarkOn : kRadioMarkOff;
  s.platform.console.Screen().Put(entry_layout::kRadioMarkCol, entry_layout::kStatusRow, mark);
}

bool ReadRadio(Station& s, ContactRecord& target, std::string* digits, bool remember) {
  if (!s.config.RadioEnabled) return false;
  if (!s.entry.radio_port_open && !OpenRadio(s)) return false;
  const char family = Family(s);
  // The reading flushes the port, so a report being collected has lost its rest.
  RadioStateOf(s).auto_line.clear();
  RadioStateOf(s).line_complete = false;
  if (s.config.RadioAutoInfo && KindOf(family) != RadioKind::kRigctld) {
    if (KindOf(family) == RadioKind::kText) Send(s, "AI1;");
    WaitSent(s);
    Port(s).FlushReceive();
  }
  if (KindOf(family) == RadioKind::kUncontrolled) return true;
  std::string reply, mode_reply;
  if (!RequestReading(s, &reply, &mode_reply)) return false;
  const bool variant = s.config.RadioVariant;
  std::optional<std::string> d = FrequencyDigitsOfReply(family, variant, reply);
  if (!d) return false;
  std::optional<uint8_t> code = ModeCodeOfReply(family, variant, reply, mode_reply);
  RadioState& st = RadioStateOf(s);
  *digits = *d;
  target.SetFreq(FrequencyTextOf(*d));
  std::string mode =
      code ? DecodeRadioMode(family, *code, remember, s.config.DigitalModePref, st.modes) : "";
  target.SetMode(mode);
  target.SetBand(BandOfFrequencyText(target.Freq()));
  if (!code) return false;  // a reply too short to hold the mode is not a reading
  if (target.Band() == "???") return false;
  RadioKind kind = KindOf(family);
  if (kind != RadioKind::kEchoV && kind != RadioKind::kEchoW && !InModeList(mode)) return false;
  return true;
}

bool ReadRadio(Station& s) {
  return ReadRadio(s, s.contact, &RadioStateOf(s).last_digits, false);
}

// A set command to rigctld: true only for its "RPRT 0".
bool RigctldSet(Station& s, std::string_view command) {
  std::string reply;
  return !command.empty() && RigctldExchange(s, command, 1, &reply) && RigctldResult(reply) == true;
}

bool SetRadioFrequency(Station& s, std::string_view digits) {
  if (!IsDecimalDigits(digits, 11)) return false;
  const char family = Family(s);
  switch (KindOf(family)) {
    case RadioKind::kRigctld:
      if (!RigctldSet(s, RigctldFrequencyCommand(digits))) return false;
      s.contact.SetFreq(FrequencyTextOf(digits));
      s.contact.SetBand(BandOfFrequencyText(s.contact.Freq()));
      return true;
    case RadioKind::kAddressed:
      if (!CivSet(s, CivFrequencySetFrame(CivAddress(s), digits, RadioStateOf(s).civ_freq_bytes)))
        return false;
      break;
    case RadioKind::kEchoV:
    case RadioKind::kEchoW:
      VwSendAndDrop(s, VwOpenFrame());
      VwSendAndDrop(s, VwCloseFrame());
      VwSendAndDrop(s, VwFrequencyFrame(digits));
      VwSendAndDrop(s, VwCloseFrame());
      Resynchronise(s);
      if (KindOf(family) == RadioKind::kEchoW) Send(s, VwFrequencyFrame(digits));
      break;
    default:
      Send(s, FrequencyFrameOf(family, digits));
      break;
  }
  WaitSent(s);
  s.contact.SetFreq(FrequencyTextOf(digits));
  s.contact.SetBand(BandOfFrequencyText(s.contact.Freq()));
  return true;
}

bool SetRadioMode(Station& s, std::string_view mode) {
  const char family = Family(s);
  const bool serial = KindOf(family) != RadioKind::kRigctld;
  bool done = true;
  if (serial) Port(s).FlushTransmit();
  if (std::optional<uint8_t> code = EncodeRadioMode(family, mode)) {
    switch (KindOf(family)) {
      case RadioKind::kRigctld:
        done = RigctldSet(s, RigctldModeCommand(*code));
        break;
      case RadioKind::kAddressed:
        done = CivSet(s, CivModeSetFrame(CivAddress(s), *code));
        break;
      case RadioKind::kEchoV:
      case RadioKind::kEchoW:
        VwSendAndDrop(s, VwOpenFrame());
        VwSendAndDrop(s, VwCloseFrame());
        VwSendAndDrop(s, VwModeFrame(*code));
        VwSendAndDrop(s, VwCloseFrame());
        Resynchronise(s);
        break;
      default:
        Send(s, ModeFrameOf(family, *code));
        break;
    }
  }
  s.contact.SetMode(mode == "LSB" || mode == "USB" ? std::string_view("SSB") : mode);
  RadioStateOf(s).modes.last_mode_set = std::string(mode);
  if (serial) WaitSent(s);
  return done;
}

bool TuneRadio(Station& s, std::string_view digits, std::string_view mode) {
  bool mode_set = SetRadioMode(s, mode);
  Pause(s, kTunePauseMs);
  return SetRadioFrequency(s, digits) && mode_set;
}

void CloseRadio(Station& s) {
  if (!s.entry.radio_port_open) return;
  if (KindOf(Family(s)) == RadioKind::kRigctld) {
    RigctldClose(s);
    s.entry.radio_port_open = false;
    return;
  }
  drivers::SerialPort& port = Port(s);
  port.FlushTransmit();
  switch (KindOf(Family(s))) {
    case RadioKind::kText:
      Send(s, "AI0;");
      CommandDelay(s);
      port.FlushReceive();
      break;
    case RadioKind::kEchoV:
    case RadioKind::kEchoW:
      Resynchronise(s);
      break;
    default:
      break;
  }
  WaitSent(s);  // closing drops what is still queued
  port.ClosePort();
  s.entry.radio_port_open = false;
}

namespace {

// Applies a completed auto-information line to the contact; the caller compares.
void ApplyAutoLine(Station& s, std::string_view line) {
  const char family = Family(s);
  RadioState& st = RadioStateOf(s);
  ContactRecord& c = s.contact;
  auto set_frequency = [&](const std::string& digits) {
    c.SetFreq(FrequencyTextOf(digits));
    c.SetBand(BandOfFrequencyText(c.Freq()));
  };
  switch (KindOf(family)) {
    case RadioKind::kText: {
      if (line.substr(0, 2) != "IF" || line.size() < 30) return;
      std::optional<std::string> d = FrequencyDigitsOfReply(family, false, line);
      if (!d) return;
      c.SetMode(DecodeRadioMode(family, static_cast<uint8_t>(line[29]), false,
                                s.config.DigitalModePref, st.modes));
      set_frequency(*d);
      return;
    }
    case RadioKind::kAddressed: {
      if (line.size() < 6) return;
      uint8_t command = static_cast<uint8_t>(line[4]);
      if (command == 0x00) {
        if (std::optional<std::string> d = FrequencyDigitsOfReply(family, false, line)) {
          set_frequency(*d);
        }
      } else if (command == 0x01) {
        c.SetMode(DecodeRadioMode(family, static_cast<uint8_t>(line[5]), false,
                                  s.config.DigitalModePref, st.modes));
      }
      return;
    }
    default:
      return;
  }
}

bool AutoInfoActive(Station& s) {
  return s.config.RadioAutoInfo && s.config.RadioEnabled && s.entry.autopilot &&
         s.entry.radio_port_open && s.radio_port;
}

}  // namespace

bool RadioIdle(Station& s) {
  if (!AutoInfoActive(s)) return false;
  drivers::SerialPort& port = Port(s);
  RadioState& st = RadioStateOf(s);
  const uint8_t end = EndOfReplyByte(Family(s), s.config.RadioTerminator);
  bool changed = false;
  // At most one ring's worth per call, so a radio that floods the port cannot keep the key
  // wait from seeing the operator's keys.
  for (int n = 0; n < drivers::kRadioReceiveSize && !port.ReceiveEmpty(); ++n) {
    uint8_t b = port.ReadByte();
    if (st.auto_line.size() < kTextMax) st.auto_line.push_back(static_cast<char>(b));
    if (b == end) st.line_complete = true;
    if (!st.line_complete) continue;
    if (!s.entry.display_blanked) {
      ContactRecord before = s.contact;
      ApplyAutoLine(s, st.auto_line);
      changed |= before.Freq() != s.contact.Freq() || before.Band() != s.contact.Band() ||
                 before.Mode() != s.contact.Mode();
    }
    st.auto_line.clear();
    st.line_complete = false;
  }
  return changed;
}

bool RadioPollActive(const Station& s) {
  if (!s.config.RadioEnabled) return false;
  // rigctld reports nothing by itself, so it is read like the polled status family.
  return (Family(s) == 'T' && s.config.RadioVariant) || Family(s) == 'Y';
}

bool PeriodicRadioPoll(Station& s) {
  if (!RadioPollActive(s)) return false;
  if (Family(s) == 'Y' && RigctldBackingOff(s)) return false;
  return ReadRadio(s, s.contact, &RadioStateOf(s).remembered_frequency, false);
}

int RadioWakeFd(Station& s) {
  return AutoInfoActive(s) ? s.radio_port->WakeFd() : -1;
}

}  // namespace mx
