/*
 * Builds the log and country reports and writes them through ReportPages. For the log, a
 * LogSelection becomes a Plan (a key, its bounds, a direction and a filter), Walk reads the
 * contacts the Plan covers, and Listing prints them and closes with their count. The country
 * reports instead run through the numbers 1 to count with a reader and add up the tallies of each
 * record they list. A failed Status from the sink ends a report at once, without its summary.
 */
#include "modules/reports.h"

#include <cstdio>

#include "clock/dates.h"
#include "countries/country_record.h"
#include "isam/isam_errors.h"
#include "logdb/log_store.h"
#include "stats/counters.h"

namespace mx {

// The titles stand over the fields of ContactReportLine: widths 8, 4, 11, 3, 3, 3, 6, 3, 4, 20, 1
// and 1 with a blank between them make 78 columns. A width changed in one place must be changed in
// the other.
const char kContactColumns[] =
    "Date     Time Call        Snt Rcv Bnd Freq   Mod Pwr  Name                 S R";

namespace {

std::string Trimmed(const std::string& s) {
  size_t e = s.find_last_not_of(' ');
  return e == std::string::npos ? std::string() : s.substr(0, e + 1);
}

// Cuts as well as fills, so a long value cannot push the later columns to the right.
std::string Pad(const std::string& s, size_t w) {
  std::string t = s.substr(0, w);
  t.resize(w, ' ');
  return t;
}

// Any other code, a blank included, counts as not sent, so the sent and not-sent reports together
// cover the whole log.
bool Sent(const ContactRecord& c) {
  std::string s = c.QslSent();
  return s == "Y" || s == "B" || s == "D" || s == "M";
}
bool Received(const ContactRecord& c) {
  return c.QslReceived() == "Y";
}

// Which contacts an order lists, by which key, and whether oldest first (key 3 read backwards).
struct Plan {
  // As used below, key 1 runs by call and then date, key 2 by country number, and key 3 by date
  // and time.
  int key = 1;
  std::string low, high;
  bool backwards = false;
  // Left empty, it lets through every contact within the bounds.
  std::function<bool(const ContactRecord&)> take;
};

Plan PlanOf(const LogSelection& sel) {
  Plan p;
  p.low = "";
  // Sorts above the keys of key 1, so with the empty low bound the range is the whole log.
  p.high = std::string(17, '\xff');
  switch (sel.order) {
    case kLogOnBand:
      // The band is tested contact by contact on a walk through all of key 3. Its keys hold 6 date
      // and 4 time digits, so ten \xff bytes make an upper bound for the whole key.
      p.key = 3, p.backwards = true, p.high = std::string(10, '\xff');
      p.take = [b = sel.band](const ContactRecord& c) { return Trimmed(c.Band()) == b; };
      break;
    case kLogQslSent:
      p.take = Sent;
      break;
    case kLogQslNotSent:
      p.take = [](const ContactRecord& c) { return !Sent(c); };
      break;
    case kLogQslReceived:
      p.take = Received;
      break;
    case kLogQslNotReceived:
      p.take = [](const ContactRecord& c) { return !Received(c); };
      break;
    case kLogSentNotReturned:
      p.take = [](const ContactRecord& c) { return Sent(c) && !Received(c); };
      break;
    case kLogOfCountry:
      p.key = 2;
      // Equal bounds pin the walk to the entries of one country, so no filter is needed.
      p.low = p.high = SignedIntKey(static_cast<int16_t>(sel.country));
      break;
    case kLogOfZone:
      // Like the band order, this reads the whole log by date and filters on the zone.
      p.key = 3, p.backwards = true, p.high = std::string(10, '\xff');
      p.take = [z = sel.zone](const ContactRecord& c) { return c.CqZone() == z; };
      break;
    default:
      break;  // 55: the whole log
  }
  return p;
}

Status Walk(LogStore& log, const Plan& p, const std::function<Status(const ContactRecord&)>& each,
            int* count) {
  *count = 0;
  drivers::KeyPosition pos;
  // A backward walk starts at the high end and is then checked against low; a forward walk starts
  // at the low end and is checked against high.
  bool more = p.backwards ? log.LastKey(p.key, p.low, p.high, &pos)
                          : log.FirstKey(p.key, p.low, p.high, &pos);
  while (more) {
    ContactRecord c;
    // A failed read leaves the loop like the end of the keys does; the IsamError test after the
    // loop tells the two apart.
    if (!log.ReadContact(pos.recno, &c)) break;
    if (!p.take || p.take(c)) {
      if (Status s = each(c); !s.ok()) return s;
      // Counted after each has succeeded, so the number matches the contacts passed on without
      // failure.
      ++*count;
    }
    more = p.backwards ? log.PrevKey(p.key, p.low, &pos) : log.NextKey(p.key, p.high, &pos);
  }
  // Running out of keys is the normal end, also for a range with no contacts, which gives a report
  // with a heading and "0 contacts".
  if (log.IsamError() != drivers::kErrNoMoreKeys && log.IsamError() != 0)
    return log.Failure("the log cannot be read");
  return Status::Ok();
}

Status Listing(LogStore& log, const Plan& p, const std::string& title, const std::string& order,
               const LineSink& sink, int* count) {
  ReportPages pages(sink, title, kContactColumns);
  Status s = Walk(
      log, p, [&](const ContactRecord& c) { return pages.Line(ContactReportLine(c, order)); },
      count);
  if (!s.ok()) return s;
  // Walk has set *count by now; count must not be null.
  return pages.End(std::to_string(*count) + (*count == 1 ? " contact" : " contacts"));
}

// A date that is not six characters long, such as an empty one, is printed as it is stored.
std::string ShownDate(const std::string& stored, const std::string& order) {
  return stored.size() == 6 ? ShownDateText(DateToShown(stored, order)) : stored;
}

}  // namespace

std::string ContactReportLine(const ContactRecord& c, const std::string& date_order) {
  std::string date = Trimmed(c.Date());
  // Only trailing blanks go; an empty field inside the line keeps its width so that the columns
  // stay aligned.
  return Trimmed(Pad(ShownDate(date, date_order), 8) + " " + Pad(c.Time(), 4) + " " +
                 Pad(c.Call(), 11) + " " + Pad(c.RstSent(), 3) + " " + Pad(c.RstReceived(), 3) +
                 " " + Pad(c.Band(), 3) + " " + Pad(c.Freq(), 6) + " " + Pad(c.Mode(), 3) + " " +
                 Pad(c.Power(), 4) + " " + Pad(c.Name(), 20) + " " + Pad(c.QslSent(), 1) + " " +
                 Pad(c.QslReceived(), 1));
}

std::string LogReportTitle(const LogSelection& sel, const std::string& country_name) {
  switch (sel.order) {
    case kLogOnBand:
      return "Contacts on the " + sel.band + " band";
    case kLogQslSent:
      return "Contacts with a QSL card sent";
    case kLogQslNotSent:
      return "Contacts with NO QSL card sent";
    case kLogQslReceived:
      return "Contacts with a QSL card received";
    case kLogQslNotReceived:
      return "Contacts with NO QSL card received";
    case kLogSentNotReturned:
      return "QSL cards sent but not returned";
    case kLogOfCountry:
      return "Contacts with " +
             (country_name.empty() ? "country " + std::to_string(sel.country) : country_name);
    case kLogOfZone:
      return "Contacts in CQ zone " + std::to_string(sel.zone);
    default:
      return "Complete log by call sign and date";
  }
}

Status WriteLogReport(LogStore& log, const LogSelection& sel, const std::string& title,
                      const LineSink& sink, int* count) {
  return Listing(log, PlanOf(sel), title, sel.date_order, sink, count);
}

Status WriteSelectedLogReport(LogStore& log, const LogSelection& sel, const LineSink& sink,
                              int* count) {
  Plan p;
  // A missing limit becomes the lowest or highest six-digit text, so one open end needs no case of
  // its own.
  std::string from = sel.from.empty() ? "000000" : sel.from,
              to = sel.to.empty() ? "999999" : sel.to;
  // Keys hold dates complemented (newest first), so the later date gives the lower bound.
  if (sel.by_date) {
    p.key = 3, p.backwards = true;
    // The times 9999 and 0000 take in both end days whole: for 990101 to 991231 the bounds are
    // made from 9912319999 (low) and 9901010000 (high). Reading backwards then lists the oldest
    // first.
    p.low = DescendingKey(to + "9999", 10);
    p.high = DescendingKey(from + "0000", 10);
  } else {
    std::string call = CallKeyPart(sel.call);
    // Key 1 has no time part, so the date alone bounds it. It is read forwards, which lists the
    // newest contact of the call first.
    p.low = call + DescendingKey(to, 6);
    p.high = call + DescendingKey(from, 6);
    // A call with a prefix shares its key with the home call: keep only the call asked for.
    p.take = [c = sel.call](const ContactRecord& r) { return Trimmed(r.Call()) == c; };
  }
  std::string title = sel.by_date ? "Contacts from " + ShownDate(from, sel.date_order) + " to " +
                                        ShownDate(to, sel.date_order)
                                  : "Contacts with " + sel.call;
  // The dates join the title as soon as one limit is given; the open end is then shown by its
  // filled-in value.
  if (!sel.by_date && (!sel.from.empty() || !sel.to.empty()))
    title += " from " + ShownDate(from, sel.date_order) + " to " + ShownDate(to, sel.date_order);
  return Listing(log, p, title, sel.date_order, sink, count);
}

namespace {

// The other reports, the country information among them, take every number.
bool InReport(CountryReport report, int n) {
  if (report == kQslStatisticsUsa) return n == 314 || IsStateEntry(n) || IsStateCountry(n);
  if (report == kQslStatisticsCanada) return n == 324 || IsProvinceEntry(n);
  return true;
}

struct TallySums {
  int worked = 0, confirmed = 0, bands_worked = 0, bands_confirmed = 0;
};

// Adds up 16 bands of 8 modes. A band worked 2 times in one mode and 1 time in another adds 3 to
// worked but 1 to bands_worked.
TallySums SumsOf(const CountryRecord& r) {
  TallySums t;
  for (int b = 1; b <= 16; ++b) {
    int w = 0, c = 0;
    for (int m = 1; m <= 8; ++m) w += r.Worked(b, m), c += r.Confirmed(b, m);
    t.worked += w, t.confirmed += c;
    t.bands_worked += w > 0, t.bands_confirmed += c > 0;
  }
  return t;
}

// The sign becomes a letter: -33.9 and 151.2 print as 33.9S and 151.2E, and zero counts as N or E.
// The fixed widths keep the rows aligned.
std::string Position(double lat, double lon) {
  char t[32];
  std::snprintf(t, sizeof t, "%5.1f%c %6.1f%c", lat < 0 ? -lat : lat, lat < 0 ? 'S' : 'N',
                lon < 0 ? -lon : lon, lon < 0 ? 'W' : 'E');
  return t;
}

}  // namespace

Status WriteCountryReport(CountryReport report, int count, const CountryReader& read,
                          const LineSink& sink) {
  const bool info = report == kCountryInformation;
  const char* title = info                             ? "Country information"
                      : report == kQslStatisticsUsa    ? "QSL statistics for the United States"
                      : report == kQslStatisticsCanada ? "QSL statistics for Canada"
                                                       : "QSL statistics for all countries";
  ReportPages pages(sink, title,
                    info ? "  No Prefix Country       Zone Position"
                         : "  No Prefix Country       Zone Worked Confirmed Bands wkd Bands cfm");
  int listed = 0, worked = 0, confirmed = 0;
  for (int n = 1; n <= count; ++n) {
    CountryRecord r;
    // InReport is tested first, so records outside the report are not read.
    if (!InReport(report, n) || !read(n, &r) || r.Deleted()) continue;
    char t[128];
    std::string head = Pad(r.Prefix(), 6) + " " + Pad(r.CountryName(), 13);
    if (info) {
      std::snprintf(t, sizeof t, "%4d %s %4d %s", n, head.c_str(), r.CqZone(),
                    Position(r.Latitude(), r.Longitude()).c_str());
    } else {
      TallySums s = SumsOf(r);
      // These totals count countries, not contacts: a country with 40 contacts adds 1 to worked.
      worked += s.worked > 0, confirmed += s.confirmed > 0;
      std::snprintf(t, sizeof t, "%4d %s %4d %6d %9d %9d %9d", n, head.c_str(), r.CqZone(),
                    s.worked, s.confirmed, s.bands_worked, s.bands_confirmed);
    }
    ++listed;
    if (Status s = pages.Line(t); !s.ok()) return s;
  }
  std::string summary = std::to_string(listed) + " countries";
  if (!info)
    summary +=
        ", " + std::to_string(worked) + " worked, " + std::to_string(confirmed) + " confirmed";
  return pages.End(summary);
}

Status WriteNeverWorkedList(int count, const CountryReader& read, const LineSink& sink) {
  ReportPages pages(sink, "Countries never worked on any band", "  No Prefix Country       Zone");
  int listed = 0;
  for (int n = 1; n <= count; ++n) {
    CountryRecord r;
    // A single contact on any band or mode takes a country off the list; confirmations are not
    // looked at.
    if (!read(n, &r) || r.Deleted() || SumsOf(r).worked > 0) continue;
    char t[64];
    std::snprintf(t, sizeof t, "%4d %s %s %4d", n, Pad(r.Prefix(), 6).c_str(),
                  Pad(r.CountryName(), 13).c_str(), r.CqZone());
    ++listed;
    if (Status s = pages.Line(t); !s.ok()) return s;
  }
  return pages.End(std::to_string(listed) + " countries never worked");
}

}  // namespace mx
