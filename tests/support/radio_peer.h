// A scripted transceiver on the master side of a pty: it records every byte the program sends
// and answers complete frames through a responder. The responders below are written from the
// families' frames, independently of the program's frame builders.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/serial_device.h"

namespace mx {
struct Station;
}

namespace mx::testing {

inline std::string B(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

class RadioPeer {
 public:
  // Takes frames off the front of pending (bytes received and not yet answered) and returns
  // what to send back; leaves an incomplete frame in pending.
  using Responder = std::function<std::string(std::string& pending)>;

  RadioPeer();
  ~RadioPeer();
  const std::string& SlavePath() const { return pty_->SlavePath(); }
  // Gives the station a radio port whose every port number opens this pty, and the settings of
  // a radio of family on it (port 1, 9600 baud, 8N1, the delay and terminator given), with
  // radio control on.
  void Attach(Station& station, const char* family, int delay_ms, uint8_t terminator);
  // The new responder answers only what the program sends after this call: bytes already on
  // their way are recorded but not answered.
  void SetResponder(Responder r);
  // Answers go out in pieces of this many bytes with a pause between, as a serial line
  // delivers them (16, the default), or each in one piece (0), as a radio bridged over a
  // network or a pty does.
  void SetPieceSize(size_t n);
  std::string Received();  // everything received so far
  // Everything received once it holds at least n bytes, or text (waiting at most 2 s).
  std::string ReceivedAtLeast(size_t n);
  std::string ReceivedWith(const std::string& text);
  void ClearReceived();
  // Sends bytes unasked (auto-information) at once; returns when all are written.
  void Send(const std::string& bytes);
  // Sends bytes unasked as a line without flow control: what the device does not take within
  // patience_ms is lost, so the flood ends soon after the program stops reading.
  void Flood(const std::string& bytes, int patience_ms = 50);

 private:
  void Loop();
  // Writes bytes; false when the device took nothing for patience_ms (negative: no limit).
  bool WriteAll(const std::string& bytes, int patience_ms = -1);
  void TakeInputLocked();  // reads what the program sent into received_ and pending_

  std::unique_ptr<platform::PtyPair> pty_;
  std::mutex mu_;
  Responder responder_;
  std::string received_, pending_;
  size_t piece_size_ = 16;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Responders per family, for a radio tuned to freq_digits (11 digits) in a mode code.
RadioPeer::Responder SingleBytePeer(std::string freq_digits, int mode_code);  // A
RadioPeer::Responder TextPeer(std::string freq_digits, char mode_char);       // C
// D..S: a CI-V radio behind an interface that echoes (a two-wire bus) or not (a USB port),
// answering frequencies in 4 BCD bytes (older radios) or 5 (today's), and the set commands
// 05/06 with set_answer (FB done, FA refused).
RadioPeer::Responder AddressedPeer(int address, std::string freq_digits, int mode_code,
                                   bool echo = true, int freq_bytes = 4, int set_answer = 0xFB);
RadioPeer::Responder StatusTPeer(std::string freq_digits, int mode_code, bool variant);
RadioPeer::Responder StatusUPeer(std::string freq_digits, int mode_code);
RadioPeer::Responder EchoPeer(char family, std::string freq_digits, int mode_code);  // V, W
RadioPeer::Responder ShortStatusPeer(std::string freq_digits, int mode_code);        // X
// Misbehaviour: answers every complete frame (ended by end_byte, or every 5 bytes when
// end_byte is negative) with reply.
RadioPeer::Responder FixedReplyPeer(int end_byte, std::string reply);

}  // namespace mx::testing
