/*
 * Runs the contact lookups of the entry screen and shares their rows with the packet data display.
 * Each lookup fills a BrowseParams, passes it to BrowseContacts and turns the result into what the
 * caller needs. The flag packet_display_on decides who owns the rows: while it is set,
 * ClearContactsPanel does nothing. TogglePacketDisplay is what sets and clears it here, saving the
 * covered rows first and restoring them later.
 */
#include "browse/previous_contacts.h"

#include <string_view>

#include "base/status.h"
#include "browse/browse_contacts.h"
#include "browse/browse_rows.h"
#include "countries/country_tables.h"
#include "countries/location.h"
#include "packet/packet_state.h"
#include "packet/packet_stream.h"
#include "packet/tnc_setup.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "station/station.h"

namespace mx {
namespace {

constexpr int kTitleRow = 6, kFirstRow = 8, kLastRow = 15;
// The saved block is one row larger than the contact rows at top and bottom, to hold the packet
// frame: 7 + 10 - 1 = 16.
constexpr int kSavedTop = 7, kSavedRows = 10;  // rows 7 to 16
constexpr uint8_t kTitleAttr = 0x1E, kFrameAttr = 0x17, kInsideAttr = 0x1E;

// Centres the title on 80 columns: 20 characters give (80 - 20) / 2 + 1 = column 31.
void WriteTitle(Station& station, std::string_view title) {
  int col = (80 - static_cast<int>(title.size())) / 2 + 1;
  station.platform.console.Screen().WriteText(col, kTitleRow, title, kTitleAttr);
}

void DrawPacketFrame(platform::ScreenBuffer& screen) {
  constexpr int kTop = kSavedTop, kBottom = kSavedTop + kSavedRows - 1;
  for (int col = 2; col <= 79; ++col) {
    screen.Put(col, kTop, {0xCD, kFrameAttr});
    screen.Put(col, kBottom, {0xCD, kFrameAttr});
  }
  screen.Put(1, kTop, {0xC9, kFrameAttr});
  screen.Put(80, kTop, {0xBB, kFrameAttr});
  screen.Put(1, kBottom, {0xC8, kFrameAttr});
  screen.Put(80, kBottom, {0xBC, kFrameAttr});
  for (int row = kFirstRow; row <= kLastRow; ++row) {
    screen.Put(1, row, {0xBA, kFrameAttr});
    screen.Put(80, row, {0xBA, kFrameAttr});
  }
  screen.Fill(2, kFirstRow, 78, kLastRow - kFirstRow + 1, {' ', kInsideAttr});
}

// After a lookup: an empty list is cleared again; a listed one redraws the band marks.
PreviousContacts AfterLookup(Station& station, const BrowseResult& r) {
  // A lookup that listed nothing may leave the panel to be blanked; the band marks are drawn only
  // when the country tables are loaded.
  if (!r.ok) {
    if (!station.entry.packet_display_on) ClearContactsPanel(station);
  } else if (station.countries) {
    ShowBandMarks(station, station.contact, station.countries->buffer);
  }
  return {r.ok, r.entry_filled};
}

}  // namespace

void ClearContactsPanel(Station& station) {
  if (station.entry.packet_display_on) return;
  for (int row = kFirstRow; row <= kLastRow; ++row)
    BlankListRow(station.platform.console.Screen(), row);
}

PreviousContacts ShowPreviousContacts(Station& station, const std::string& call) {
  ClearContactsPanel(station);
  BrowseParams p;
  p.key = 1;
  p.call = call;
  p.previous_contacts = true;
  return AfterLookup(station, BrowseContacts(station, p));
}

PreviousContacts ShowCountryContacts(Station& station, int country) {
  ClearContactsPanel(station);
  BrowseParams p;
  p.key = 2;
  p.country = country;
  p.by_country = true;
  p.previous_contacts = true;
  return AfterLookup(station, BrowseContacts(station, p));
}

void ShowAllContacts(Station& station) {
  ClearContactsPanel(station);
  BrowseParams p;
  p.key = 3;
  p.full_screen = true;
  BrowseResult r = BrowseContacts(station, p);
  if (!r.ok && !station.entry.packet_display_on) ClearContactsPanel(station);
  if (station.countries) ClearLocation(station);
}

bool EditPreviousContacts(Station& station, int key) {
  BrowseParams p;
  p.key = key;
  p.edit_list = true;
  // Key 2 searches by the entry's country; other keys take the call from the contact being
  // entered.
  if (key == 2) {
    p.by_country = true;
    p.country = station.entry.country;
  } else {
    p.call = station.contact.Call();
  }
  return BrowseContacts(station, p).ok;
}

void TogglePacketDisplay(Station& station, bool redraw_only) {
  EntryState& e = station.entry;
  platform::ScreenBuffer& screen = station.platform.console.Screen();
  if (e.packet_display_on && !redraw_only) {
    e.packet_display_on = false;
    screen.Restore(e.packet_display_saved);
    // Row 6 lies outside the restored block, so the title is written anew. Its padding blanks
    // matter: it covers columns 29 to 51 and so wipes the packet title at 31 to 50.
    WriteTitle(station, "   PREVIOUS CONTACTS   ");
    return;
  }
  PacketOf(station).region = PacketRegion{};
  if (!redraw_only) {
    // The save has to come before the frame is drawn, or switching off would bring back the frame
    // and not the contacts.
    e.packet_display_saved = screen.Save(1, kSavedTop, 80, kSavedRows);
    WriteTitle(station, "PACKET DATA DISPLAY ");
    DrawPacketFrame(screen);
  }
  // Runs for a switch on and for a redraw alike; a redraw must not save again, since the display
  // itself would then replace the saved contacts.
  DrawHistory(station, kLastRow, kFirstRow);
  if (!redraw_only) {
    e.packet_display_on = true;
    SendToTnc(station, kXon);
    Pause(station, 100);
  }
}

}  // namespace mx
