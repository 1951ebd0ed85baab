#include "modules/contact_adif.h"

#include <cctype>
#include <charconv>

#include "clock/dates.h"
#include "entry/field_check.h"
#include "radio/band_mode.h"

namespace mx {

namespace {

std::string_view TrimView(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n'))
    --e;
  return s.substr(b, e - b);
}

std::string Trim(std::string_view s) {
  return std::string(TrimView(s));
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

struct BandName {
  const char* ours;
  const char* adif;
};
constexpr BandName kBands[] = {{"160", "160M"}, {"80", "80M"},   {"40", "40M"},  {"30", "30M"},
                               {"20", "20M"},   {"17", "17M"},   {"15", "15M"},  {"12", "12M"},
                               {"10", "10M"},   {"6", "6M"},     {"144", "2M"},  {"220", "1.25M"},
                               {"432", "70CM"}, {"12G", "23CM"}, {"23G", "13CM"}};

struct ModeName {
  const char* ours;
  const char* adif;
};
// AMTOR is a submode of TOR in ADIF; fast-scan TV is ATV.
constexpr ModeName kModes[] = {{"CW", "CW"},    {"SSB", "SSB"}, {"TTY", "RTTY"},
                               {"AMT", "TOR"},  {"FM", "FM"},   {"PKT", "PKT"},
                               {"SST", "SSTV"}, {"FST", "ATV"}, {"AM", "AM"}};

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// A decimal text cut to width: trailing zeros after the point go first, then the last digits.
std::string FitNumber(std::string s, size_t width) {
  if (s.size() <= width) return s;
  if (s.find('.') != std::string::npos) {
    while (s.size() > width && s.back() == '0') s.pop_back();
    if (s.size() > width && s.find('.') < width) s.resize(width);
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  return s;
}

// A text field's value: trimmed, cut to the field's width, trimmed again (so a cut never
// leaves a trailing blank or tab that the export would drop).
std::string Fit(std::string_view v, size_t width) {
  std::string t = Trim(v);
  if (t.size() > width) t = Trim(t.substr(0, width));
  return t;
}

bool Refuse(std::string* reason, std::string text) {
  *reason = std::move(text);
  return false;
}

}  // namespace

std::string AdifFieldText(std::string_view name, std::string_view value) {
  return "<" + std::string(name) + ":" + std::to_string(value.size()) + ">" + std::string(value);
}

std::string AdifDateOf(std::string_view stored) {
  return "19" + std::string(stored);
}

std::string AdifHeaderText() {
  return "Marantix station log export\r\n" + AdifFieldText("ADIF_VER", "3.1.0") + "\r\n" +
         AdifFieldText("PROGRAMID", "Marantix") + "\r\n<EOH>\r\n";
}

std::string AdifRecordText(const ContactRecord& c, int dxcc, std::string_view country_name) {
  std::string out;
  out.reserve(384);
  // Appended in place: a whole-log export makes this text a million times.
  auto put = [&](std::string_view name, std::string_view v) {
    if (v.empty()) return;
    char length[12];
    auto end = std::to_chars(length, length + sizeof length, v.size()).ptr;
    out += '<';
    out += name;
    out += ':';
    out.append(length, end);
    out += '>';
    out += v;
    out += ' ';
  };
  put("CALL", TrimView(c.CallView()));
  std::string_view date = TrimView(c.DateView());
  if (!date.empty()) put("QSO_DATE", AdifDateOf(date));
  put("TIME_ON", TrimView(c.TimeView()));
  std::string_view band = TrimView(c.BandView()), adif_band;
  for (const BandName& b : kBands)
    if (band == b.ours) adif_band = b.adif;
  put("BAND", adif_band);
  if (adif_band.empty()) put("APP_MARANTIX_BAND", band);
  if (BandNumber(band) == 16) put("PROP_MODE", "SAT");
  put("FREQ", TrimView(c.FreqView()));
  std::string_view mode = TrimView(c.ModeView()), adif_mode;
  for (const ModeName& m : kModes)
    if (mode == m.ours) adif_mode = m.adif;
  put("MODE", adif_mode);
  if (mode == "AMT") put("SUBMODE", "AMTORFEC");
  if (adif_mode.empty()) put("APP_MARANTIX_MODE", mode);
  put("RST_SENT", TrimView(c.RstSentView()));
  put("RST_RCVD", TrimView(c.RstReceivedView()));
  put("TX_PWR", TrimView(c.PowerView()));
  put("NAME", TrimView(c.NameView()));
  put("QTH", TrimView(c.QthView()));
  std::string_view a1 = TrimView(c.Address1View()), a2 = TrimView(c.Address2View());
  put("ADDRESS", a2.empty() ? std::string(a1) : std::string(a1) + "\r\n" + std::string(a2));
  put("COMMENT", TrimView(c.RemarksView()));
  // Y and N as they are; L (label still to print) is a queued card; B, D, M were sent by
  // bureau, direct or through a manager.
  std::string_view sent = TrimView(c.QslSentView());
  if (sent == "Y" || sent == "N") put("QSL_SENT", sent);
  if (sent == "L") put("QSL_SENT", "Q");
  if (sent == "B" || sent == "D" || sent == "M") {
    put("QSL_SENT", "Y");
    put("QSL_SENT_VIA", sent);
  }
  put("QSL_RCVD", TrimView(c.QslReceivedView()));
  if (c.CqZone() >= 1 && c.CqZone() <= 40) put("CQZ", std::to_string(c.CqZone()));
  if (dxcc > 0) put("DXCC", std::to_string(dxcc));
  put("COUNTRY", TrimView(country_name));
  put("APP_MARANTIX_COUNTRY", std::to_string(c.Country()));
  out += "<EOR>\r\n";
  return out;
}

namespace {

bool ReadDateTime(const AdifRecord& r, ContactRecord* c, std::string* reason) {
  std::string date = Trim(r.Get("QSO_DATE"));
  if (date.size() != 8 || !AllDigits(date) || !IsValidStoredDate(date.substr(2)))
    return Refuse(reason, "QSO_DATE \"" + date + "\" is not a date YYYYMMDD");
  c->SetPaddedDate(date.substr(2));
  std::string time = Trim(r.Get("TIME_ON"));
  if ((time.size() != 4 && time.size() != 6) || !AllDigits(time) ||
      !TimeTextValid(time.substr(0, 4)) || (time.size() == 6 && time.substr(4) >= "60"))
    return Refuse(reason, "TIME_ON \"" + time + "\" is not a time HHMM");
  c->SetPaddedTime(time.substr(0, 4));
  return true;
}

bool ReadBandMode(const AdifRecord& r, const AdifReadRules& rules, ContactRecord* c,
                  std::string* reason) {
  std::string band = Upper(Trim(r.Get("BAND"))), ours = Upper(Trim(r.Get("APP_MARANTIX_BAND")));
  for (const BandName& b : kBands)
    if (ours.empty() && band == b.adif) ours = b.ours;
  if (ours.empty() && Upper(Trim(r.Get("PROP_MODE"))) == "SAT") ours = "OSC";
  if (ours.size() > 3 || BandNumber(ours) == 0)
    return Refuse(reason, "BAND \"" + band + "\" is not a band of the log");
  c->SetPaddedBand(ours);
  std::string freq = FitNumber(Trim(r.Get("FREQ")), 6);
  if (freq.size() > 6 || !FreqTextValid(freq + " "))
    return Refuse(reason, "FREQ \"" + freq + "\" is not a frequency in MHz");
  c->SetPaddedFreq(freq);
  std::string mode = Upper(Trim(r.Get("MODE"))), m = Upper(Trim(r.Get("APP_MARANTIX_MODE")));
  for (const ModeName& n : kModes)
    if (m.empty() && mode == n.adif) m = n.ours;
  if (m.empty() && (mode == "USB" || mode == "LSB")) m = "SSB";  // older files' modes
  std::string padded = m;
  padded.resize(3, ' ');
  if (m.size() > 3 || !ModeTextValid(padded, rules.am_allowed))
    return Refuse(reason, "MODE \"" + mode + "\" is not a mode of the log");
  c->SetPaddedMode(m);
  return true;
}

bool ReadReportsPower(const AdifRecord& r, ContactRecord* c, std::string* reason) {
  std::string sent = Trim(r.Get("RST_SENT")), rcvd = Trim(r.Get("RST_RCVD"));
  if (sent.size() > 3 || (!sent.empty() && !ReportTextValid(sent)))
    return Refuse(reason, "RST_SENT \"" + sent + "\" is not a signal report");
  if (rcvd.size() > 3 || !ReportTextValid(rcvd))
    return Refuse(reason, "RST_RCVD \"" + rcvd + "\" is not a signal report");
  c->SetPaddedRstSent(sent);
  c->SetPaddedRstReceived(rcvd);
  std::string power = FitNumber(Trim(r.Get("TX_PWR")), 4);
  if (power.size() > 4 || !PowerTextValid(power))
    return Refuse(reason, "TX_PWR \"" + power + "\" is not a power in watts");
  c->SetPaddedPower(power);
  return true;
}

bool ReadQsl(const AdifRecord& r, ContactRecord* c, std::string* reason) {
  std::string sent = Upper(Trim(r.Get("QSL_SENT"))), via = Upper(Trim(r.Get("QSL_SENT_VIA")));
  std::string ours, letter = Upper(Trim(r.Get("APP_MARANTIX_QSL_SENT")));
  if (!letter.empty()) {
    // Our own letter, as a dBase file of the log carries it.
    if (letter.size() != 1 || std::string("YNLBDM").find(letter[0]) == std::string::npos)
      return Refuse(reason, "QSL_SENT \"" + letter + "\" is not Y, N, L, B, D or M");
    ours = letter;
  } else if (sent == "Y")
    ours = (via == "B" || via == "D" || via == "M") ? via : "Y";
  else if (sent == "N" || sent == "I")
    ours = "N";
  else if (sent == "Q" || sent == "R")
    ours = "L";
  else if (!sent.empty())
    return Refuse(reason, "QSL_SENT \"" + sent + "\" is not Y, N, R, Q or I");
  std::string rcvd = Upper(Trim(r.Get("QSL_RCVD")));
  if (rcvd == "I") rcvd = "N";
  if (rcvd == "R" || rcvd == "V") rcvd = rcvd == "V" ? "Y" : "N";
  if (!rcvd.empty() && rcvd != "Y" && rcvd != "N")
    return Refuse(reason, "QSL_RCVD \"" + rcvd + "\" is not Y, N, R, I or V");
  c->SetPaddedQslSent(ours);
  c->SetPaddedQslReceived(rcvd);
  return true;
}

bool ReadZoneCountry(const AdifRecord& r, const AdifReadRules& rules, ContactRecord* c,
                     std::string* reason) {
  std::string z = Trim(r.Get("CQZ"));
  int zone = AllDigits(z) && z.size() <= 2 ? std::stoi(z) : (z.empty() ? 0 : -1);
  if (zone < 0 || zone > 40) return Refuse(reason, "CQZ \"" + z + "\" is not a zone 1 to 40");
  c->SetCqZone(static_cast<uint8_t>(zone));
  std::string n = Trim(r.Get("APP_MARANTIX_COUNTRY"));
  int country = AllDigits(n) && n.size() <= 3 ? std::stoi(n) : -1;
  bool known = country == 0 || country == 998 || country == 999 ||
               (country > 0 && (!rules.is_country || rules.is_country(country)));
  if (!known) {
    std::string d = Trim(r.Get("DXCC"));
    int dxcc = AllDigits(d) && d.size() <= 4 ? std::stoi(d) : 0;
    country = rules.country_of ? rules.country_of(Trim(c->Call()), dxcc) : 0;
  }
  c->SetCountry(static_cast<int16_t>(country));
  return true;
}

}  // namespace

bool ContactFromAdif(const AdifRecord& r, const AdifReadRules& rules, ContactRecord* out,
                     std::string* reason) {
  ContactRecord c;
  std::string call = Upper(Trim(r.Get("CALL")));
  if (call.empty()) return Refuse(reason, "no CALL");
  std::string padded = call;
  padded.resize(11, ' ');
  if (call.size() > 11 || !CallTextValid(padded) || call.find(' ') != std::string::npos)
    return Refuse(reason, "CALL \"" + call + "\" is not a call sign of up to 11 characters");
  c.SetPaddedCall(call);
  if (!ReadDateTime(r, &c, reason) || !ReadBandMode(r, rules, &c, reason) ||
      !ReadReportsPower(r, &c, reason) || !ReadQsl(r, &c, reason))
    return false;
  c.SetPaddedName(Fit(r.Get("NAME"), ContactRecord::kNameWidth));
  c.SetPaddedQth(Fit(r.Get("QTH"), ContactRecord::kQthWidth));
  c.SetPaddedRemarks(Fit(r.Get("COMMENT"), ContactRecord::kRemarksWidth));
  // Two address lines in one field, split at the first line end.
  // Not trimmed as a whole: an empty first line keeps the second line second.
  std::string address = r.Get("ADDRESS");
  size_t nl = address.find('\n');
  c.SetPaddedAddress1(Fit(address.substr(0, nl), ContactRecord::kAddress1Width));
  c.SetPaddedAddress2(nl == std::string::npos
                          ? std::string()
                          : Fit(address.substr(nl + 1), ContactRecord::kAddress2Width));
  if (!ReadZoneCountry(r, rules, &c, reason)) return false;
  *out = c;
  return true;
}

}  // namespace mx
