/*
 * Runs the log and country reports for the operator. An entry point first checks that the report
 * output is open and that its data is at hand, asks for what is still missing, and then hands a
 * LogSelection or a country reader to the writers of reports.h. Their lines come back through
 * SinkOf into station.report, and the final Status goes to Finish. The questions come before any
 * writing, so Esc at one of them leaves the output untouched. The question windows use slot 2 and
 * are taken down before the report starts.
 */
#include "modules/report_module.h"

#include <cctype>
#include <cstdlib>

#include "base/bytes.h"
#include "clock/dates.h"
#include "countries/country_tables.h"
#include "countries/unasked_country.h"
#include "kit/fixed_windows.h"
#include "kit/line_editor.h"
#include "kit/screen.h"
#include "logdb/log_store.h"
#include "modules/module_prompt.h"
#include "modules/reports.h"
#include "platform/keys.h"
#include "print/report_output.h"
#include "radio/band_mode.h"
#include "station/station.h"
#include "windows/window_stack.h"

namespace mx {
namespace {

bool OutputReady(Station& station) {
  return station.report && station.report->IsOpen();
}

// The lambda uses station.report without a test, so OutputReady must have said yes first. It holds
// station by reference and must not outlive it.
LineSink SinkOf(Station& station) {
  return [&station](std::string_view line) { return station.report->WriteLine(line); };
}

// s may come from the sink or from reading the log; nothing here takes back the lines already
// written before the failure.
void Finish(Station& station, const Status& s) {
  if (!s.ok()) TellOperator(station, "The report could not be written: " + s.message());
}

// The name is empty when there are no tables, the read fails or the number has no record;
// LogReportTitle then falls back to the number, as in "country 12".
std::string CountryName(Station& station, int n) {
  CountryRecord r;
  bool found = false;
  if (!station.countries || !station.countries->ReadCountry(n, r, &found).ok() || !found) return {};
  return r.CountryName();
}

}  // namespace

namespace {

// GETBAND.WIN: Y and a band, or N for every band (*band empty); false on Esc.
bool AskBand(Station& station, std::string* band) {
  ShowWin(station, win::kGetband, 2, false);
  bool ok = false;
  while (true) {
    uint8_t key = static_cast<uint8_t>(std::toupper(platform::CharOf(station.wait_key->WaitKey())));
    if (key == platform::key::kEscChar) break;
    if (key == 'N') {
      band->clear();
      ok = true;
      break;
    }
    if (key != 'Y') continue;
    auto b = EditInWindow(station, 35, 15, 3, TrimRight(station.contact.Band()), true);
    if (!b) break;
    // A band that BandNumber does not know beeps and goes back to the key wait, so Y has to be
    // pressed again before the next try.
    if (BandNumber(*b) != 0) {
      *band = *b;
      ok = true;
      break;
    }
    SoundErrorBeep(station);
  }
  station.windows->RemoveWindow(2);
  return ok;
}

// ZONESEL.WIN: a CQ zone 1..40; nothing on Esc.
std::optional<int> AskZone(Station& station) {
  ShowWin(station, win::kZonesel, 2, false);
  std::optional<int> zone;
  int initial = station.contact.CqZone();
  while (auto text =
             EditInWindow(station, 39, 16, 2, initial ? std::to_string(initial) : "", false)) {
    // atoi gives 0 for text that does not start with a number, so the range test refuses it along
    // with 0 and 41. The field then opens again with the contact's zone, not with the refused
    // text.
    int z = std::atoi(text->c_str());
    if (z >= 1 && z <= 40) {
      zone = z;
      break;
    }
    SoundErrorBeep(station);
  }
  station.windows->RemoveWindow(2);
  return zone;
}

// PRTPREV5.WIN: the prefix of the country to print, resolved through the prefix table.
std::optional<int> AskCountryByPrefix(Station& station) {
  ShowWin(station, win::kPrtprev5, 2, false);
  std::optional<int> country;
  while (auto prefix = EditInWindow(station, 32, 17, 5, "", true)) {
    const CountryTables& t = *station.countries;
    // The added digit and letter make a prefix look like a full call: DL is looked up as DL1A
    // first, and by itself when that gives no country.
    int n = UnaskedCountry(t.assign(), t.exact_calls(), *prefix + "1A");
    if (n == 0) n = UnaskedCountry(t.assign(), t.exact_calls(), *prefix);
    if (station.countries->IsCountryNumber(n)) {
      country = n;
      break;
    }
    SoundErrorBeep(station);
  }
  station.windows->RemoveWindow(2);
  return country;
}

}  // namespace

void RunLogReport(Station& station, LogOrder order, int country) {
  if (!OutputReady(station) || !station.log) return;
  LogSelection sel;
  sel.order = order;
  sel.date_order = station.config.DateOrder;
  if (order == kLogOnBand) {
    if (!AskBand(station, &sel.band)) return;
  } else if (order == kLogOfCountry) {
    if (!station.countries) return;
    // A valid number from the caller is used as it is; the prefix is asked for only when the
    // number is not a known country.
    if (!station.countries->IsCountryNumber(country)) {
      auto n = AskCountryByPrefix(station);
      if (!n) return;
      country = *n;
    }
    sel.country = country;
  } else if (order == kLogOfZone) {
    auto z = AskZone(station);
    if (!z) return;
    sel.zone = *z;
  }
  int count = 0;
  std::string title = LogReportTitle(sel, CountryName(station, sel.country));
  Finish(station, WriteLogReport(*station.log, sel, title, SinkOf(station), &count));
}

namespace {

// A date in the operator's order at (col, row) of PRTPREV2.WIN; empty for no limit.
std::optional<std::string> AskDateAt(Station& station, int col, int row) {
  const std::string& order = station.config.DateOrder;
  while (auto text = EditInWindow(station, col, row, 8, "", false)) {
    // Separators are dropped before the length test: 12/31/99 becomes 123199 and has its six
    // digits, while 1/2/99 becomes 1299 and is refused, so leading zeros must be typed.
    std::string digits;
    for (char c : *text)
      if (c != '/' && c != ' ') digits.push_back(c);
    // An empty string means no limit and nullopt means Esc, so callers must test the optional and
    // not the text.
    if (digits.empty()) return std::string();
    std::string stored = DateToStored(digits, order);
    if (digits.size() == 6 && IsValidStoredDate(stored)) return stored;
    SoundErrorBeep(station);
  }
  return std::nullopt;
}

}  // namespace

void RunSelectedLogReport(Station& station, bool flag1, bool flag2) {
  if (!OutputReady(station) || !station.log) return;
  LogSelection sel;
  sel.date_order = station.config.DateOrder;
  sel.by_date = flag1;
  ShowWin(station, win::kPrtprev2, 2, false);
  bool go = true;
  if (!flag1) {
    auto call = EditInWindow(station, 39, 13, 11, "", true);
    // An empty call ends the report just as Esc does.
    go = call && !call->empty();
    if (go) sel.call = *call;
  }
  if (go && !flag2) {
    auto from = AskDateAt(station, 39, 15);
    // Esc at the first date skips the second question.
    auto to = from ? AskDateAt(station, 39, 16) : std::nullopt;
    go = from && to;
    if (go) sel.from = *from, sel.to = *to;
  }
  station.windows->RemoveWindow(2);
  if (!go) return;
  int count = 0;
  Finish(station, WriteSelectedLogReport(*station.log, sel, SinkOf(station), &count));
}

namespace {

// A failed read and an absent record both give false, and the report writers pass over that
// number. The callers test station.countries before they build this.
CountryReader ReaderOf(Station& station) {
  return [&station](int n, CountryRecord* out) {
    bool found = false;
    return station.countries->ReadCountry(n, *out, &found).ok() && found;
  };
}

}  // namespace

void RunQslStatisticsReport(Station& station, CountryReport report) {
  if (!OutputReady(station) || !station.countries) return;
  Finish(station, WriteCountryReport(report, station.countries->CountryCount(), ReaderOf(station),
                                     SinkOf(station)));
}

void RunNeverWorkedList(Station& station) {
  if (!OutputReady(station) || !station.countries) return;
  Finish(station, WriteNeverWorkedList(station.countries->CountryCount(), ReaderOf(station),
                                       SinkOf(station)));
}

}  // namespace mx
