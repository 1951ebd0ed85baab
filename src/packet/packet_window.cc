#include "packet/packet_window.h"

#include <optional>

#include "kit/framed_window.h"
#include "packet/packet_state.h"
#include "packet/packet_stream.h"
#include "packet/tnc_setup.h"
#include "platform/console.h"
#include "serial/serial_port.h"
#include "station/station.h"

namespace mx {

namespace {

constexpr uint8_t kWindowAttr = 0x1E, kFrameAttr = 0x1F, kEchoAttr = 0x1F;
constexpr int kInputRow = 24;
constexpr uint8_t kScanTab = platform::ScanOf(platform::key::kTab),
                  kScanEnter = platform::ScanOf(platform::key::kEnter);
// How long one wait may block before the loop looks at the quit request again.
constexpr int kWaitSliceMs = 1000;

class WindowLoop {
 public:
  explicit WindowLoop(Station& station)
      : station_(station), screen_(station.platform.console.Screen()) {}

  // Handles one key; false when it ends the window. The echo is drawn before the byte goes,
  // so it shows while the 50 ms pause after the byte paces the TNC.
  bool Key(platform::KeyWord key) {
    uint8_t ch = platform::CharOf(key), scan = platform::ScanOf(key);
    if (ch == platform::key::kEscChar) return false;
    bool enter = scan == kScanEnter, full = false;
    if (ch == platform::key::kBackspaceChar) {
      if (input_col_ > 1) --input_col_;
      screen_.Put(input_col_ + 1, kInputRow, {' ', kWindowAttr});
    } else if (ch >= 0x20 && ch <= 0x7E) {
      screen_.Put(input_col_ + 1, kInputRow, {ch, kEchoAttr});
      full = ++input_col_ == 79;  // a full row: Enter is assumed
    }
    if (enter || full) {
      screen_.Fill(2, kInputRow, 78, 1, {' ', kWindowAttr});
      input_col_ = 1;
    }
    screen_.SetCursor(input_col_ + 1, kInputRow);
    Send(scan == kScanTab && ch == platform::key::kTabChar ? platform::key::kEscChar : ch);
    if (full) Send(kCr);
    return true;
  }

 private:
  void Send(uint8_t byte) {
    SendToTnc(station_, byte);
    Pause(station_, 50);  // received lines go on scrolling meanwhile
  }

  Station& station_;
  platform::ScreenBuffer& screen_;
  int input_col_ = 1;
};

// Waits for a key or a received byte without spinning; false when the program is to end.
bool WaitForInput(Station& station) {
  platform::Console& console = station.platform.console;
  std::vector<int> fds;
  if (int fd = PacketWakeFd(station); fd >= 0) fds.push_back(fd);
  console.WaitInput(fds, kWaitSliceMs);
  return !console.QuitRequested();
}

}  // namespace

void PacketWindow(Station& station) {
  if (!station.config.TncEnabled) return;
  PacketState& p = PacketOf(station);
  platform::ScreenBuffer& screen = station.platform.console.Screen();
  display::FrameSpec spec;
  spec.window_attr = kWindowAttr;
  spec.frame_attr = kFrameAttr;
  spec.title_attr = kWindowAttr;
  spec.title = " Packet Window ";
  std::optional<display::FramedWindow> window = display::FramedWindow::Open(screen, spec);
  p.window_open = true;
  p.region = {2, 22, 23};
  screen.SetCursor(2, kInputRow);
  DrawHistory(station, 23, 2);
  SendToTnc(station, kXon);
  Pause(station, 100);

  // Whatever ends the loop (Escape, a quit request, a test console running dry), the region
  // and the window go back.
  struct Restore {
    Station& station;
    PacketState& p;
    std::optional<display::FramedWindow>& window;
    ~Restore() {
      p.region = PacketRegion{};
      p.window_open = false;
      if (window) window->Close();
      if (station.entry.packet_display_on) DrawHistory(station, 15, 8);
    }
  } restore{station, p, window};

  WindowLoop loop(station);
  platform::Console& console = station.platform.console;
  for (;;) {
    if (std::optional<platform::KeyWord> key = console.TakeKey()) {
      if (!loop.Key(*key)) break;
    } else if (PacketByteWaiting(station)) {
      PacketIdle(station);
    } else if (!WaitForInput(station)) {
      break;
    }
  }
}

}  // namespace mx
