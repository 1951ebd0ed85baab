#include "modules/report_module.h"

#include <cstdlib>

#include "clock/dates.h"
#include "countries/country_tables.h"
#include "entry/entry_ops.h"
#include "logdb/log_store.h"
#include "modules/module_prompt.h"
#include "modules/reports.h"
#include "print/report_output.h"
#include "station/station.h"
#include "stats/counters.h"

namespace mx {
namespace {

bool OutputReady(Station& station) {
  return station.report && station.report->IsOpen();
}

LineSink SinkOf(Station& station) {
  return [&station](std::string_view line) { return station.report->WriteLine(line); };
}

void Finish(Station& station, const Status& s) {
  if (!s.ok()) TellOperator(station, "The report could not be written: " + s.message());
}

std::string CountryName(Station& station, int n) {
  CountryRecord r;
  bool found = false;
  if (!station.countries || !station.countries->ReadCountry(n, r, &found).ok() || !found) return {};
  return r.CountryName();
}

// A date typed in the operator's date order, with or without slashes; empty: no limit.
// Nothing on Esc; asks again after a date that does not read.
std::optional<std::string> AskDate(Station& station, const char* which) {
  const std::string& order = station.config.DateOrder;
  std::string form = order == "D" ? "DD/MM/YY" : order == "Y" ? "YY/MM/DD" : "MM/DD/YY";
  while (true) {
    auto text = AskText(station, "Select by date",
                        std::string(which) + " date (" + form + ", Enter for none)", 8, false);
    if (!text) return std::nullopt;
    std::string digits;
    for (char c : *text)
      if (c != '/' && c != ' ') digits.push_back(c);
    if (digits.empty()) return std::string();
    std::string stored = DateToStored(digits, order);
    if (digits.size() == 6 && IsValidStoredDate(stored)) return stored;
    TellOperator(station, "\"" + *text + "\" is not a date " + form);
  }
}

std::optional<int> AskNumber(Station& station, const char* title, const std::string& question,
                             int low, int high, int initial) {
  while (true) {
    auto text = AskText(station, title, question, 3, false,
                        initial > 0 ? std::to_string(initial) : std::string());
    if (!text) return std::nullopt;
    char* end = nullptr;
    long v = std::strtol(text->c_str(), &end, 10);
    if (!text->empty() && *end == 0 && v >= low && v <= high) return static_cast<int>(v);
    TellOperator(station, "Please enter a number from " + std::to_string(low) + " to " +
                              std::to_string(high));
  }
}

}  // namespace

void RunLogReport(Station& station, int order, int country) {
  if (!OutputReady(station) || !station.log) return;
  LogSelection sel;
  sel.order = order;
  sel.date_order = station.config.DateOrder;
  if (order == 50) {
    while (true) {
      auto band = AskText(station, "Select band", "Band (160 80 40 ... 10 6 144 220 432 12G 23G)",
                          3, true, TrimRight(station.contact.Band()));
      if (!band) return;
      sel.band = *band;
      if (BandNumber(sel.band) != 0) break;
      TellOperator(station, "\"" + sel.band + "\" is not a band of the log");
    }
  } else if (order == 57) {
    int count = station.countries ? station.countries->CountryCount() : 0;
    if (!station.countries || !station.countries->IsCountryNumber(country)) {
      auto n = AskNumber(station, "Select country",
                         "Country number (1 to " + std::to_string(count) + ")", 1, count, 0);
      if (!n) return;
      country = *n;
    }
    sel.country = country;
  } else if (order == 90) {
    auto z =
        AskNumber(station, "Select CQ zone", "CQ zone (1 to 40)", 1, 40, station.contact.CqZone());
    if (!z) return;
    sel.zone = *z;
  }
  int count = 0;
  std::string title = LogReportTitle(sel, CountryName(station, sel.country));
  Finish(station, WriteLogReport(*station.log, sel, title, SinkOf(station), &count));
}

void RunSelectedLogReport(Station& station, bool flag1, bool flag2) {
  if (!OutputReady(station) || !station.log) return;
  LogSelection sel;
  sel.date_order = station.config.DateOrder;
  sel.by_date = flag1;
  if (!flag1) {
    auto call = AskText(station, "Select call", "Call sign", 11, true);
    if (!call || call->empty()) return;
    sel.call = *call;
  }
  if (!flag2) {
    auto from = AskDate(station, "First");
    if (!from) return;
    auto to = AskDate(station, "Last");
    if (!to) return;
    sel.from = *from;
    sel.to = *to;
  }
  int count = 0;
  Finish(station, WriteSelectedLogReport(*station.log, sel, SinkOf(station), &count));
}

namespace {

CountryReader ReaderOf(Station& station) {
  return [&station](int n, CountryRecord* out) {
    bool found = false;
    return station.countries->ReadCountry(n, *out, &found).ok() && found;
  };
}

}  // namespace

void RunQslStatisticsReport(Station& station, int report) {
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
