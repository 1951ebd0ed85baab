// Contacts from WSJT-X and JTDX. The logger is their "UDP Server": a datagram socket bound to
// the settings' address and port (127.0.0.1:2237 unless the operator widens it; port 0: none),
// read in the entry screen's key wait. Each QSO Logged or Logged ADIF message is read as the
// ADIF import reads a record (ContactFromAdif with the station's rules: the checks, the fills,
// the country of the call), looked for in the log (same call, date, time, band and mode) and
// otherwise stored with the durable add of the entry screen and counted in the totals. WSJT-X
// sends both messages for one contact, so the second finds the first and stores nothing.
// A stored contact is listed in the previous-contacts panel while the entry row holds no call,
// and said on row 24 beside the title line; a refused or unstorable one is said there in red and
// its record kept in WSJTXREJ.ADI, so the operator can mend and import it; a datagram that is
// not a WSJT-X message is dropped and counted.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace mx::platform {
class DatagramSocket;
}

namespace mx {

struct Station;

constexpr const char* kWsjtxRefusedFile = "WSJTXREJ.ADI";

enum class WsjtxResult { kIgnored, kStored, kAlready, kRefused, kFailed, kMalformed };

struct WsjtxCounts {
  int stored = 0, already = 0, refused = 0, failed = 0, malformed = 0;
};

class WsjtxListener {
 public:
  explicit WsjtxListener(std::unique_ptr<platform::DatagramSocket> socket);
  ~WsjtxListener();
  WsjtxListener(const WsjtxListener&) = delete;
  WsjtxListener& operator=(const WsjtxListener&) = delete;

  int Fd() const;
  bool ReceiveOne(std::string* out);

  WsjtxCounts counts;
  // The row-24 line of the last event, until the screen is free to show it.
  std::string note;
  bool note_trouble = false;
  bool note_pending = false;
  // A stored contact's call, to be listed once the screen is free.
  std::string list_call;

 private:
  std::unique_ptr<platform::DatagramSocket> socket_;
};

// Binds the settings' listener into station.wsjtx (none for port 0 or without a network). A
// bind that fails is said on row 24; the program goes on without it.
void StartWsjtxListener(Station& station);
// Whether the key wait serves the listener now: it is bound, no window covers the entry screen
// and the log is open. Its descriptor is polled only then, so a datagram left waiting while a
// window is open never spins the wait.
bool WsjtxServed(Station& station);
int WsjtxWakeFd(Station& station);  // -1 unless served
// Takes the datagrams waiting (a bounded number a call, so keys stay quick) and shows what is
// still to be shown when the screen is free.
void WsjtxIdle(Station& station);
// One datagram, stored, found again, refused, failed, dropped or ignored (another type).
WsjtxResult TakeWsjtxDatagram(Station& station, std::string_view datagram);

}  // namespace mx
