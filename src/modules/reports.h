// The log and country reports, written as report pages (report_pages.h) to a line sink.
//
// Log report orders: 50 the contacts on one band, 51 QSL card sent, 52 not sent, 53 card
// received, 54 not received, 55 the whole log, 56 sent but not returned, 57 the contacts of one
// country, 90 those of one CQ zone. By call and date (key 1) except 50 and 90, which list by
// date and time oldest first, and 57 (key 2). "Sent" is a QslSent of Y, B, D or M (sent, by
// bureau, direct, through a manager); "received" a QslReceived of Y.
// Selected-log reports: a call between two dates, a call, or every contact between two dates
// by date and time.
// Country reports: 49 country information (prefix, name, zone, position), 50 QSL statistics
// for every country, 51 for the United States and its states, 52 for Canada and its provinces;
// the never-worked list.
#pragma once

#include <functional>
#include <string>

#include "base/status.h"
#include "modules/report_pages.h"

namespace mx {

class LogStore;
struct ContactRecord;
struct CountryRecord;

struct LogSelection {
  int order = 55;
  std::string band;              // order 50: the band text as typed ("20")
  int country = 0;               // order 57
  int zone = 0;                  // order 90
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
Status WriteCountryReport(int report, int count, const CountryReader& read, const LineSink& sink);
Status WriteNeverWorkedList(int count, const CountryReader& read, const LineSink& sink);

}  // namespace mx
