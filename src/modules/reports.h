// The log and country reports, written as report pages (report_pages.h) to a line sink.
//
// Log reports in the orders of LogOrder (station/modules.h). "Sent" is a QslSent of Y, B, D or
// M (sent, by bureau, direct, through a manager); "received" a QslReceived of Y.
// Selected-log reports: a call between two dates, a call, or every contact between two dates
// by date and time.
// Country reports (CountryReport) and the never-worked list.
#pragma once

#include <functional>
#include <string>

#include "base/status.h"
#include "modules/report_pages.h"
#include "station/modules.h"

namespace mx {

class LogStore;
struct ContactRecord;
struct CountryRecord;

struct LogSelection {
  LogOrder order = kLogComplete;
  std::string band;              // kLogOnBand: the band text as typed ("20")
  int country = 0;               // kLogOfCountry
  int zone = 0;                  // kLogOfZone
  std::string call;              // selected-log reports with a call
  std::string from, to;          // stored dates YYMMDD (empty: no limit)
  bool by_date = false;          // selected-log report by date and time
  std::string date_order = "M";  // how dates are shown (DateOrder)
};

// The title a report carries, e.g. "Log of contacts on 20 metres".
std::string LogReportTitle(const LogSelection& sel, const std::string& country_name);
// One contact as a report line.
std::string ContactReportLine(const ContactRecord& c, const std::string& date_order);
extern const char kContactColumns[];

// Writes the chosen contacts; *count is how many.
Status WriteLogReport(LogStore& log, const LogSelection& sel, const std::string& title,
                      const LineSink& sink, int* count);
// A selected-log report: sel.call and/or sel.from/to, sel.by_date.
Status WriteSelectedLogReport(LogStore& log, const LogSelection& sel, const LineSink& sink,
                              int* count);

// Countries 1..count read through read (false: no such record).
using CountryReader = std::function<bool(int n, CountryRecord* out)>;
Status WriteCountryReport(CountryReport report, int count, const CountryReader& read,
                          const LineSink& sink);
Status WriteNeverWorkedList(int count, const CountryReader& read, const LineSink& sink);

}  // namespace mx
