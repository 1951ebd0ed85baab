/*
 * Runs the form in which the operator enters a DX spot, and builds the command line sent to the
 * packet source. DxSpotEntry prefills the fields from the current contact or the radio, RunForm
 * edits them in order, and DxSpotLine joins the result. Frequencies are handled as text in
 * kilohertz throughout the form; FreqFieldKhz and DigitsKhz convert the two prefill sources by
 * picking characters at fixed positions, without arithmetic.
 */
#include "packet/dx_spot_entry.h"

#include <cctype>

#include "kit/console_keys.h"
#include "kit/field_editor.h"
#include "kit/framed_window.h"
#include "kit/screen.h"
#include "packet/packet_state.h"
#include "packet/spot_radio.h"
#include "packet/tnc_setup.h"
#include "platform/console.h"
#include "platform/tone_schedule.h"
#include "serial/serial_port.h"
#include "station/station.h"

namespace mx {

namespace {

constexpr uint8_t kFormAttr = 0x70, kTitleAttr = 0x74, kHintAttr = 0x71, kTextAttr = 0x1F;
constexpr int kFieldCol = 19;  // inside the frame
constexpr int kAccept = 1, kEscape = 2;
constexpr size_t kLineMax = 40;

std::string Trimmed(std::string_view s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}

// Positions count from 1, as in the converters below, so pos1 must not be 0. A position past the
// end reads as a blank, which lets short texts through without a length check.
char At(std::string_view s, size_t pos1) {
  return pos1 <= s.size() ? s[pos1 - 1] : ' ';
}

class SpotForm {
 public:
  SpotForm(Station& station, display::FramedWindow& window, display::KeyWaiter& keys)
      : station_(station), window_(window), keys_(keys) {}

  // Edits one field of the form; false when Escape ended it.
  bool Edit(int row, int width, std::string& text) {
    // Static because spec.picture is only a view into it. Its 30 characters are also the upper
    // limit for width, which the comments field uses in full.
    static const std::string kAny(30, '#');
    display::FieldSpec spec;
    spec.col = window_.ScreenCol(kFieldCol);
    spec.row = window_.ScreenRow(row);
    spec.picture = std::string_view(kAny).substr(0, static_cast<size_t>(width));
    spec.edit_attr = kTextAttr;
    spec.done_attr = kTextAttr;
    display::KeyFilter filter = [](platform::KeyWord k) -> std::optional<int> {
      if (k == platform::key::kEnter) return kAccept;
      if (platform::CharOf(k) == platform::key::kEscChar) return kEscape;
      return std::nullopt;
    };
    return display::EditPictureField(station_.platform.console, keys_, spec, filter, text) ==
           kAccept;
  }

  void Show(int row, std::string_view text) { window_.WriteAt(kFieldCol, row, text, kTextAttr); }

 private:
  Station& station_;
  display::FramedWindow& window_;
  display::KeyWaiter& keys_;
};

void DrawForm(display::FramedWindow& w) {
  w.WriteAt(1, 1, "Enter Frequency : ", kFormAttr);
  w.WriteAt(28, 1, "(XXXXX.XX)", kFormAttr);
  w.WriteAt(1, 2, "Enter Call      : ", kFormAttr);
  w.WriteAt(1, 3, "Enter Comments  : ", kFormAttr);
  w.WriteAt(15, 4, "ESC to exit", kHintAttr);
}

// Runs the three fields; false when Escape was pressed in any of them.
bool RunForm(Station& station, SpotForm& form, std::string& freq, std::string& call,
             std::string& comments) {
  // The frequency is asked for again, with a beep, until it is valid; Escape is the only other way
  // out.
  for (;;) {
    if (!form.Edit(1, 8, freq)) return false;
    if (ValidSpotFrequency(Trimmed(freq))) break;
    SoundErrorBeep(station);
  }
  // The call is put in upper case and shown again before the Escape result is looked at.
  bool ok = form.Edit(2, 11, call);
  for (char& c : call) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  form.Show(2, call);
  if (!ok) return false;
  return form.Edit(3, 30, comments);
}

}  // namespace

std::string FreqFieldKhz(std::string_view f) {
  std::string out;
  // The place of the point tells the two layouts apart. "7.0255" has it second, so characters 1,
  // 3, 4 and 5 give 7025 and character 6 the decimal. "14.025" takes 1, 2, 4, 5 and 6 for 14025
  // and gets a fixed ".0".
  if (At(f, 2) == '.') {
    out = {At(f, 1), At(f, 3), At(f, 4), At(f, 5), '.', At(f, 6)};
  } else {
    out = {At(f, 1), At(f, 2), At(f, 4), At(f, 5), At(f, 6), '.', '0'};
  }
  for (char& c : out) {
    if (c == ' ') c = '0';
  }
  return out;
}

std::string DigitsKhz(std::string_view d) {
  std::string khz;
  // Position 4 is the tens of megahertz. In "00007025500" it is 0, so positions 5 to 8 give 7025
  // and position 9 the decimal; in "00014025000" it is 1 and is kept. The last two digits, below
  // 100 Hz, are cut off, not rounded.
  if (At(d, 4) == '0') {
    khz = {At(d, 5), At(d, 6), At(d, 7), At(d, 8), '.', At(d, 9)};
  } else {
    khz = {At(d, 4), At(d, 5), At(d, 6), At(d, 7), At(d, 8), '.', At(d, 9)};
  }
  return khz;
}

bool ValidSpotFrequency(std::string_view t) {
  size_t point = t.find('.');
  if (point == std::string_view::npos || point == 0 || t.find('.', point + 1) != t.npos) {
    return false;
  }
  // In "7025.5" the point is at index 4 of 6 characters, which means one decimal. The tests above
  // guarantee at least two characters; for "7." the second subtraction wraps to a huge value and
  // the text is refused, as it should be.
  if (point != t.size() - 2 && point != t.size() - 3) return false;
  for (char c : t) {
    if (c != '.' && (c < '0' || c > '9')) return false;
  }
  return true;
}

std::string DxSpotLine(std::string_view freq, std::string_view call, std::string_view comments) {
  std::string line = "DX " + Trimmed(freq) + " " + Trimmed(call) + " " + Trimmed(comments);
  if (line.size() > kLineMax - 1) line.resize(kLineMax - 1);
  return line + "\r";
}

void DxSpotEntry(Station& station) {
  if (!station.config.TncEnabled) return;
  platform::ScreenBuffer& screen = station.platform.console.Screen();
  display::FrameSpec spec;
  spec.left = 15;
  spec.top = 6;
  spec.right = 65;
  spec.bottom = 11;
  spec.window_attr = kFormAttr;
  spec.frame_attr = kFormAttr;
  spec.title_attr = kTitleAttr;
  spec.title = " DX SPOT ";
  // Declared before the window, so received lines stay undrawn until the window is gone, on the
  // early return as well.
  PacketDisplayCover cover(station);
  std::optional<display::FramedWindow> window = display::FramedWindow::Open(screen, spec);
  if (!window) return;
  DrawForm(*window);

  std::string freq, call, comments;
  if (!Trimmed(station.contact.Call()).empty()) {
    call = station.contact.Call();
    freq = FreqFieldKhz(station.contact.Freq());
    std::string digits;
    // A successful radio reading replaces the contact's frequency; if the reading fails, the
    // contact's stays. With no call in the contact, the fields start empty and the radio is not
    // asked.
    if (station.config.RadioEnabled && SpotRadioOf(station).ReadDigits(&digits)) {
      freq = DigitsKhz(digits);
    }
    window->WriteAt(kFieldCol, 1, freq, kTextAttr);
    window->WriteAt(kFieldCol, 2, call, kTextAttr);
  }

  display::ConsoleKeyWaiter plain(station.platform.console);
  SpotForm form(station, *window, station.wait_key ? *station.wait_key : plain);
  // Escape in any field skips the sending, and the form closes either way.
  if (RunForm(station, form, freq, call, comments)) {
    SendToPacketSource(station, DxSpotLine(freq, call, comments));
    WaitTncDrained(station);
  }
  window->Close();
}

}  // namespace mx
