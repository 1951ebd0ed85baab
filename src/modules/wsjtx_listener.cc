/*
 * Takes contacts from UDP datagrams and stores them in the log. WsjtxIdle reads the socket in
 * short passes, TakeWsjtxDatagram decodes each datagram into ADIF records, and StoreRecord maps a
 * record, looks for it in the log and adds it, or hands it to Refuse. What the operator should see
 * is left in the listener as note and list_call, and ShowPending draws it once the screen is free,
 * so storing does not wait for the display.
 */
#include "modules/wsjtx_listener.h"

#include <cctype>
#include <vector>

#include "browse/previous_contacts.h"
#include "kit/screen.h"
#include "logdb/log_store.h"
#include "modules/adif_reader.h"
#include "modules/contact_adif.h"
#include "modules/contact_match.h"
#include "modules/transfer_module.h"
#include "modules/wsjtx_message.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/network.h"
#include "station/entry_layout.h"
#include "station/station.h"
#include "windows/window_stack.h"

namespace mx {
namespace {

// Datagrams taken in one pass of the key wait: a burst never keeps keys waiting for long.
constexpr int kDatagramsPerPass = 16;

std::string Trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return std::string(s);
}

// The sender's name as the note shows it: letters, digits, blanks and "-" only, at most 12.
std::string SenderName(std::string_view id) {
  std::string out;
  // The cast is needed because isalnum is undefined for negative values, which a plain char above
  // 127 may have.
  for (char c : id)
    if (out.size() < 12 && (std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '-'))
      out += c;
  return out.empty() ? "WSJT-X" : Trimmed(out);
}

// Only one line is held, so a later event replaces a note that has not been shown yet.
void Note(WsjtxListener& l, std::string text, bool trouble) {
  l.note = std::move(text);
  l.note_trouble = trouble;
  l.note_pending = true;
}

// Stricter than WsjtxServed, which does not look at blanking: contacts are still stored while the
// display is blanked, and their note waits.
bool ScreenFree(Station& s) {
  return !s.entry.display_blanked && (!s.windows || s.windows->Depth() == 0);
}

void ShowPending(Station& s, WsjtxListener& l) {
  if (!ScreenFree(s)) return;
  platform::ScreenBuffer& screen = s.platform.console.Screen();
  // The cursor belongs to the entry being typed, so it is put back after the drawing.
  platform::CursorState cursor = screen.Cursor();
  if (!l.list_call.empty() && Trimmed(s.contact.Call()).empty() && !s.entry.packet_display_on)
    ShowPreviousContacts(s, l.list_call);
  // Cleared even when the panel was not drawn: a call in the entry row or the packet display goes
  // first, and the listing is then dropped, not postponed.
  l.list_call.clear();
  if (l.note_pending) {
    using entry_layout::kNoteCol, entry_layout::kNoteRow, entry_layout::kNoteWidth;
    std::string text = l.note.substr(0, kNoteWidth);
    // Padding to the full width wipes the tail of a longer earlier note.
    text.resize(kNoteWidth, ' ');
    screen.WriteText(kNoteCol, kNoteRow, text, Attr(s, l.note_trouble ? 0x1C : 0x1E, 0x0F));
    l.note_pending = false;
  }
  screen.SetCursor(cursor.col, cursor.row);
}

std::string RecordText(const AdifRecord& r) {
  std::string text;
  for (const AdifField& f : r.fields) text += AdifFieldText(f.name, f.value);
  return text + "<EOR>\r\n";
}

// Keeps a record the log did not take, with why, in the rejects file (made with a header).
void KeepRefused(Station& s, const AdifRecord& r, const std::string& why) {
  platform::FileSystem& fs = s.platform.fs;
  const std::string path = s.ProgramFile(kWsjtxRefusedFile);
  std::unique_ptr<platform::File> file;
  uint64_t size = 0;
  if (!fs.Open(path, platform::OpenMode::kCreate, &file).ok() || !file->Size(&size).ok()) return;
  // Only an empty file gets the header; later records are written at the old end, so the header
  // stands once at the top.
  std::string text = size == 0 ? AdifHeaderText() : std::string();
  text += "Not logged: " + why + "\r\n" + RecordText(r);
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  if (file->WriteAt(size, bytes).ok()) (void)file->Sync();
}

WsjtxResult Refuse(Station& s, WsjtxListener& l, const std::string& sender, const AdifRecord& r,
                   const std::string& why, WsjtxResult result) {
  KeepRefused(s, r, why);
  std::string call = r.Get("CALL");
  Note(
      l,
      sender + ": " + (call.empty() ? "a contact" : call) + " NOT logged, see " + kWsjtxRefusedFile,
      true);
  // The conditional yields the counter itself, so the increment reaches l.counts: kFailed goes to
  // failed, any other result to refused.
  ++(result == WsjtxResult::kFailed ? l.counts.failed : l.counts.refused);
  return result;
}

WsjtxResult StoreRecord(Station& s, WsjtxListener& l, const std::string& sender,
                        const AdifRecord& r) {
  AdifContact mapped;
  std::string reason;
  if (!ContactFromAdif(r, StationReadRules(s), &mapped, &reason))
    return Refuse(s, l, sender, r, reason, WsjtxResult::kRefused);
  const ContactRecord& c = mapped.contact;
  ContactMatcher matcher(*s.log);
  ContactMatcher::Match same;
  bool error = false;
  // A contact found again sets no note, so the "logged" line from the first of the two messages is
  // not replaced.
  if (matcher.FindSame(c, &same, &error)) {
    ++l.counts.already;
    return WsjtxResult::kAlready;
  }
  // A search that failed also ends here, not in a match. Adding the contact then could store it
  // twice, so it is kept in the rejects file instead.
  if (error) return Refuse(s, l, sender, r, s.log->FailureText(), WsjtxResult::kFailed);
  const int country = c.Country();
  // Without the hook the count is 0, so no number passes the range test below and the last
  // argument is false. With a count of 300, countries 1 to 300 pass and 0 does not.
  const int countries = s.log->hooks.country_count ? s.log->hooks.country_count() : 0;
  if (!s.log->AddContact(c, country, 0, true, country >= 1 && country <= countries))
    return Refuse(s, l, sender, r, s.log->FailureText(), WsjtxResult::kFailed);
  ++l.counts.stored;
  l.list_call = Trimmed(c.Call());
  Note(l,
       sender + ": " + l.list_call + " " + Trimmed(c.Band()) + " " + Trimmed(c.Mode()) + " " +
           c.Time() + " logged",
       false);
  return WsjtxResult::kStored;
}

}  // namespace

WsjtxListener::WsjtxListener(std::unique_ptr<platform::DatagramSocket> socket)
    : socket_(std::move(socket)) {}
WsjtxListener::~WsjtxListener() = default;

int WsjtxListener::Fd() const {
  return socket_ ? socket_->Fd() : -1;
}

bool WsjtxListener::ReceiveOne(std::string* out) {
  return socket_ && socket_->ReceiveOne(out);
}

void StartWsjtxListener(Station& station) {
  const StationSettings& set = station.settings;
  if (!station.network || set.wsjtx_port == 0) return;
  std::unique_ptr<platform::DatagramSocket> socket = station.network->NewDatagramSocket();
  Status bound = socket->Bind(set.wsjtx_address, set.wsjtx_port);
  // A failed bind still makes a listener, without a socket, so that the note has a place. Its Fd
  // is -1, which keeps WsjtxServed false.
  auto listener = std::make_shared<WsjtxListener>(bound.ok() ? std::move(socket) : nullptr);
  if (!bound.ok())
    Note(*listener, "No WSJT-X contacts: cannot listen on UDP " + std::to_string(set.wsjtx_port),
         true);
  station.wsjtx = listener;
  ShowPending(station, *listener);
}

bool WsjtxServed(Station& station) {
  return station.wsjtx && station.wsjtx->Fd() >= 0 && station.log && station.log->IsOpen() &&
         (!station.windows || station.windows->Depth() == 0);
}

int WsjtxWakeFd(Station& station) {
  return WsjtxServed(station) ? station.wsjtx->Fd() : -1;
}

void WsjtxIdle(Station& station) {
  if (!WsjtxServed(station)) return;
  WsjtxListener& l = *station.wsjtx;
  std::string datagram;
  // The count is tested before ReceiveOne, so after 16 datagrams a seventeenth is not taken from
  // the socket and lost; it waits for the next pass.
  for (int n = 0; n < kDatagramsPerPass && l.ReceiveOne(&datagram); ++n)
    TakeWsjtxDatagram(station, datagram);
  if (l.note_pending || !l.list_call.empty()) ShowPending(station, l);
}

WsjtxResult TakeWsjtxDatagram(Station& station, std::string_view datagram) {
  if (!station.wsjtx || !station.log || !station.log->IsOpen()) return WsjtxResult::kIgnored;
  WsjtxListener& l = *station.wsjtx;
  WsjtxMessage message;
  std::vector<AdifRecord> records;
  if (!DecodeWsjtxDatagram(datagram, &message).ok() || !WsjtxAdifRecords(message, &records).ok()) {
    ++l.counts.malformed;
    Note(l, "UDP: a malformed datagram dropped (" + std::to_string(l.counts.malformed) + " so far)",
         true);
    return WsjtxResult::kMalformed;
  }
  const std::string sender = SenderName(message.id);
  // Stays kIgnored when the message yields no records. With several records the last one's result
  // is returned, while the counts cover each.
  WsjtxResult result = WsjtxResult::kIgnored;
  for (const AdifRecord& r : records) result = StoreRecord(station, l, sender, r);
  return result;
}

}  // namespace mx
