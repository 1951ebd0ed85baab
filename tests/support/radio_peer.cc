/*
 * A background thread polls the pty master, appends what arrives to both a permanent record and a
 * buffer of unanswered bytes, and passes that buffer to the current responder under the lock. The
 * reply is written after the lock is released, in pieces, so a test can read the record or swap
 * the responder while a slow answer is still going out. The functions at the end build responders,
 * which consume complete frames from the front of the buffer and leave a partial one for the next
 * round.
 */
#include "radio_peer.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "eventually.h"
#include "serial/serial_port.h"
#include "station/station.h"

namespace mx::testing {

RadioPeer::RadioPeer() {
  if (!platform::PtyPair::Open(&pty_).ok()) std::abort();
  // Non-blocking mode lets TakeInputLocked read until the pty is empty without hanging while it
  // holds mu_, and lets WriteAll notice a full pty and count its patience.
  int fl = fcntl(pty_->Master(), F_GETFL);
  fcntl(pty_->Master(), F_SETFL, fl | O_NONBLOCK);
  thread_ = std::thread([this] { Loop(); });
}

RadioPeer::~RadioPeer() {
  // Both Loop and WriteAll test stop_ between short polls, so the join returns soon even when the
  // program has stopped reading.
  stop_ = true;
  thread_.join();
}

void RadioPeer::SetResponder(Responder r) {
  std::lock_guard<std::mutex> lock(mu_);
  // Bytes still in the pty must be drained before pending_ is cleared; otherwise Loop would read
  // them later and give them to the new responder.
  TakeInputLocked();
  responder_ = std::move(r);
  pending_.clear();
}

void RadioPeer::SetPieceSize(size_t n) {
  std::lock_guard<std::mutex> lock(mu_);
  piece_size_ = n;
}

std::string RadioPeer::Received() {
  std::lock_guard<std::mutex> lock(mu_);
  return received_;
}

void RadioPeer::Attach(Station& station, const char* family, int delay_ms, uint8_t terminator) {
  ConfigRecord& c = station.config;
  c.RadioEnabled = 1;
  c.RadioPort = 1;
  c.RadioPortAddress = 0x3F8;
  c.RadioIrq = 4;
  c.RadioBaud = 9600;
  c.RadioParity = 0;
  c.RadioStopBits = 1;
  c.RadioFamily = family;
  c.RadioDelay = static_cast<uint16_t>(delay_ms);
  c.RadioTerminator = terminator;
  // The port's opener holds its own copy of the path, so it does not refer back to this object.
  std::string path = SlavePath();
  station.radio_port = std::make_shared<drivers::SerialPort>(drivers::kRadioReceiveSize,
                                                             [path](int) { return path; });
}

std::string RadioPeer::ReceivedAtLeast(size_t n) {
  // The wait's result is dropped: on a timeout the caller gets whatever did arrive and can compare
  // that.
  Eventually([&] { return Received().size() >= n; });
  return Received();
}

std::string RadioPeer::ReceivedWith(const std::string& text) {
  Eventually([&] { return Received().find(text) != std::string::npos; });
  return Received();
}

void RadioPeer::ClearReceived() {
  std::lock_guard<std::mutex> lock(mu_);
  received_.clear();
}

void RadioPeer::Send(const std::string& bytes) {
  WriteAll(bytes);
}

void RadioPeer::Flood(const std::string& bytes, int patience_ms) {
  WriteAll(bytes, patience_ms);
}

// Runs without mu_ and resumes after partial writes. Patience is counted in 10 ms steps since the
// last progress, not in total: with 50, a write that still finds no room after five waits returns
// false.
bool RadioPeer::WriteAll(const std::string& bytes, int patience_ms) {
  size_t done = 0;
  int waited_ms = 0;
  while (done < bytes.size() && !stop_) {
    ssize_t w = ::write(pty_->Master(), bytes.data() + done, bytes.size() - done);
    if (w > 0) {
      done += static_cast<size_t>(w);
      waited_ms = 0;
    } else if (w < 0 && errno != EAGAIN && errno != EINTR) {
      return false;
    } else {
      if (patience_ms >= 0 && waited_ms >= patience_ms) return false;
      pollfd p{pty_->Master(), POLLOUT, 0};
      poll(&p, 1, 10);
      waited_ms += 10;
    }
  }
  return true;
}

// The caller holds mu_, so the record and the unanswered bytes grow together. The loop ends when
// read finds nothing or fails.
void RadioPeer::TakeInputLocked() {
  char buf[512];
  ssize_t r;
  while ((r = ::read(pty_->Master(), buf, sizeof buf)) > 0) {
    received_.append(buf, static_cast<size_t>(r));
    pending_.append(buf, static_cast<size_t>(r));
  }
}

void RadioPeer::Loop() {
  while (!stop_) {
    pollfd p{pty_->Master(), POLLIN, 0};
    if (poll(&p, 1, 5) <= 0) continue;
    std::string reply;
    size_t piece;
    {
      // Read under the lock, so SetResponder sees every byte taken before it.
      std::lock_guard<std::mutex> lock(mu_);
      TakeInputLocked();
      if (responder_) reply = responder_(pending_);
      // Size 0 makes the whole reply one piece. An empty reply then gives a piece of 0, which is
      // harmless because the sending loop does not start.
      piece = piece_size_ == 0 ? reply.size() : piece_size_;
    }
    for (size_t at = 0; at < reply.size() && !stop_; at += piece) {
      WriteAll(reply.substr(at, piece));
      // Pauses fall only between pieces: a 40-byte reply at size 16 goes out as 16, 16 and 8 bytes
      // with two pauses.
      if (at + piece < reply.size()) std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  }
}

namespace {

int Digit(const std::string& d, size_t i) {
  return d[i - 1] - '0';
}  // 1-based
int Pair(const std::string& d, size_t i) {
  return Digit(d, i) * 10 + Digit(d, i + 1);
}
// Packs two digits as BCD, where Pair gives their plain value: "14" becomes 0x14 here and 14
// there.
int BcdPair(const std::string& d, size_t i) {
  return Digit(d, i) * 16 + Digit(d, i + 1);
}

// Takes one frame of n bytes off the front; false when fewer are there.
bool TakeFixed(std::string& pending, size_t n, std::string* frame) {
  if (pending.size() < n) return false;
  *frame = pending.substr(0, n);
  pending.erase(0, n);
  return true;
}

// The frame includes its end byte. With no end byte present, pending stays untouched, so the rest
// can arrive later.
bool TakeUntil(std::string& pending, char end, std::string* frame) {
  size_t pos = pending.find(end);
  if (pos == std::string::npos) return false;
  *frame = pending.substr(0, pos + 1);
  pending.erase(0, pos + 1);
  return true;
}

}  // namespace

RadioPeer::Responder SingleBytePeer(std::string f, int mode) {
  return [f, mode](std::string& pending) {
    std::string reply, frame;
    while (!pending.empty()) {
      uint8_t b = static_cast<uint8_t>(pending[0]);
      if (b == 0x5C) {
        pending.erase(0, 1);
        // Digits go out as raw values, not ASCII: 00014025000 gives 1 4 0 2 5 0 0, then the mode
        // and a zero, nine bytes in all.
        for (size_t i = 4; i <= 10; ++i) reply.push_back(static_cast<char>(Digit(f, i)));
        reply += B({mode, 0x00});
      } else if ((b >= '0' && b <= '9') || b == 'W') {
        // Stopping here keeps an unfinished text in pending until its '@' comes.
        if (!TakeUntil(pending, '@', &frame)) break;  // a frequency text
      } else {
        pending.erase(0, 1);  // a mode byte
      }
    }
    return reply;
  };
}

RadioPeer::Responder TextPeer(std::string f, char mode) {
  return [f, mode](std::string& pending) {
    std::string reply, frame;
    while (TakeUntil(pending, ';', &frame)) {
      if (frame != "IF;") continue;
      std::string line = "IF" + f;
      // "IF" and 11 digits make 13 characters; padding to 29 puts the mode at index 29, and
      // padding to 37 makes the ';' the 38th character.
      line.resize(29, '0');
      line += mode;
      line.resize(37, '0');
      reply += line + ";";
    }
    return reply;
  };
}

RadioPeer::Responder AddressedPeer(int address, std::string f, int mode, bool echo, int freq_bytes,
                                   int set_answer) {
  return [=](std::string& pending) {
    std::string reply, frame;
    while (TakeUntil(pending, static_cast<char>(0xFD), &frame)) {
      if (echo) reply += frame;  // the bus echo of everything sent
      // The length test comes first because bytes 2 and 4 are read below. The casts matter where
      // char is signed, since values such as 0xFD would otherwise not compare equal.
      if (frame.size() < 6 || frame[2] != static_cast<char>(address)) continue;
      if (frame[4] == 0x03 && frame.size() == 6) {
        // The lowest digit pair goes first: 00014025000 is sent as 00 50 02 14, with 00 after it
        // when five bytes are wanted.
        reply += B({0xFE, 0xFE, 0xE0, address, 0x03, BcdPair(f, 10), BcdPair(f, 8), BcdPair(f, 6),
                    BcdPair(f, 4)});
        if (freq_bytes == 5) reply += B({BcdPair(f, 2)});
        reply += B({0xFD});
      } else if (frame[4] == 0x04 && frame.size() == 6) {
        reply += B({0xFE, 0xFE, 0xE0, address, 0x04, mode, 0x01, 0xFD});
      } else if (frame[4] == 0x05 || frame[4] == 0x06) {
        reply += B({0xFE, 0xFE, 0xE0, address, set_answer, 0xFD});
      }
    }
    return reply;
  };
}

RadioPeer::Responder StatusTPeer(std::string f, int mode, bool variant) {
  return [=](std::string& pending) {
    std::string reply, frame;
    while (TakeFixed(pending, 5, &frame)) {
      if (frame[4] != 0x10) continue;
      // For 00014025000 this is 1402500, or 0x156684, stored high byte first as 15 66 84.
      long tens = std::stol(f) / 10;  // 24 bits in units of 10 Hz
      std::string block(13, '\0');
      size_t at = variant ? 1 : 5;  // bytes 2..4 or 6..8
      block[at] = static_cast<char>(tens >> 16);
      block[at + 1] = static_cast<char>(tens >> 8);
      block[at + 2] = static_cast<char>(tens);
      block[variant ? 7 : 11] = static_cast<char>(mode);
      reply += block;
    }
    return reply;
  };
}

RadioPeer::Responder StatusUPeer(std::string f, int mode) {
  return [=](std::string& pending) {
    std::string reply, frame;
    while (TakeFixed(pending, 5, &frame)) {
      if (frame[4] != 0x10) continue;
      std::string block(13, '\0');
      // BCD pairs run downwards from index 8: 00014025000 puts 01 40 25 00 at indexes 8 to 5, and
      // the last digit is dropped.
      block[8] = static_cast<char>(BcdPair(f, 3));  // byte 9: 100 MHz and 10 MHz
      block[7] = static_cast<char>(BcdPair(f, 5));
      block[6] = static_cast<char>(BcdPair(f, 7));
      block[5] = static_cast<char>(BcdPair(f, 9));
      block[9] = static_cast<char>(mode);
      reply += block;
    }
    return reply;
  };
}

RadioPeer::Responder EchoPeer(char family, std::string f, int mode) {
  // Whether an exchange is open must outlive one call, as the two frames may arrive in separate
  // reads; the shared flag also serves copies of the responder. Any frame other than the opening
  // one closes the exchange, so each request needs a fresh opening.
  auto opened = std::make_shared<bool>(false);
  return [=](std::string& pending) {
    std::string reply, frame;
    while (TakeFixed(pending, 5, &frame)) {
      if (frame == std::string(5, '\0')) {
        reply += frame;  // the echo that opens an exchange
        *opened = true;
        continue;
      }
      if (frame == B({0, 0, 0, 0, 0x0B}) && *opened) {
        std::string block(family == 'V' ? 90 : 155, '\0');
        // These are plain binary values, not BCD: 00014025000 gives 1, 40, 25, 0.
        block[1] = static_cast<char>(Pair(f, 3));
        block[2] = static_cast<char>(Pair(f, 5));
        block[3] = static_cast<char>(Pair(f, 7));
        block[4] = static_cast<char>(Pair(f, 9));
        block[family == 'V' ? 79 : 142] = static_cast<char>(mode);
        reply += block;
      }
      *opened = false;
    }
    return reply;
  };
}

RadioPeer::Responder ShortStatusPeer(std::string f, int mode) {
  return [=](std::string& pending) {
    std::string reply, frame;
    while (TakeFixed(pending, 5, &frame)) {
      if (frame[4] != 0x10) continue;
      std::string block(24, '\0');
      // Pairs start one digit later than in EchoPeer: 00014025000 gives 14, 2, 50.
      block[2] = static_cast<char>(Pair(f, 4));
      block[3] = static_cast<char>(Pair(f, 6));
      block[4] = static_cast<char>(Pair(f, 8));
      block[22] = static_cast<char>(mode);
      reply += block;
    }
    return reply;
  };
}

RadioPeer::Responder FixedReplyPeer(int end_byte, std::string reply_bytes) {
  return [=](std::string& pending) {
    std::string reply, frame;
    // A negative end_byte selects five-byte framing, leaving 0 usable as an end byte. Twelve bytes
    // then earn two replies and leave two waiting.
    while (end_byte < 0 ? TakeFixed(pending, 5, &frame)
                        : TakeUntil(pending, static_cast<char>(end_byte), &frame)) {
      reply += reply_bytes;
    }
    return reply;
  };
}

}  // namespace mx::testing
