#include "modules/contact_adif.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "base/century_window.h"
#include "clock/dates.h"
#include "config/config_record.h"
#include "config/default_config.h"
#include "entry/field_check.h"
#include "platform/cp437_text.h"
#include "radio/band_mode.h"
#include "radio/mode_table.h"

namespace mx {

namespace {

using platform::AsciiOfCp437;
using platform::Cp437FromOutside;
using platform::Utf8OfCp437;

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

std::string TrimRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// ADIF's bands beside the log's band texts. The first 15 are the log's bands (band numbers
// 1..15); the rest have no band number, so their contacts are kept but counted nowhere. Each
// of those carries its frequency range in MHz (the log's own bands go by BandOfFrequencyText)
// and the frequency a contact without one is given.
struct BandName {
  const char* ours;
  const char* adif;
  double low = 0, high = 0;
  const char* freq = "";
};
constexpr BandName kBands[] = {
    {"160", "160M"},
    {"80", "80M"},
    {"40", "40M"},
    {"30", "30M"},
    {"20", "20M"},
    {"17", "17M"},
    {"15", "15M"},
    {"12", "12M"},
    {"10", "10M"},
    {"6", "6M"},
    {"144", "2M"},
    {"220", "1.25M"},
    {"432", "70CM"},
    {"12G", "23CM"},
    {"23G", "13CM"},
    {"2K2", "2190M", 0.1357, 0.1378, ".13750"},
    {"630", "630M", 0.472, 0.479, ".47500"},
    {"560", "560M", 0.501, 0.504, ".50200"},
    {"60", "60M", 5.06, 5.45, "5.3570"},
    {"8", "8M", 40, 45, "40.680"},
    {"5", "5M", 54.000001, 69.9, "60.000"},
    {"4", "4M", 70, 71, "70.200"},
    {"902", "33CM", 902, 928, "903.10"},
    {"3G4", "9CM", 3300, 3500, "3400.1"},
    {"5G7", "6CM", 5650, 5925, "5760.1"},
    {"10G", "3CM", 10000, 10500, "10368"},
    {"24G", "1.25CM", 24000, 24250, "24048"},
    {"47G", "6MM", 47000, 47200, "47088"},
    {"76G", "4MM", 75500, 81000, "76032"},
};
constexpr size_t kLogBands = 15;

const BandName* BandOfOurs(std::string_view ours) {
  for (const BandName& b : kBands)
    if (ours == b.ours) return &b;
  return nullptr;
}

// A band text a contact may carry: one of the log's (band number 1..16) or of ADIF's others.
bool StorableBand(const std::string& band) {
  return band.size() <= 3 && (BandNumber(band) != 0 || BandOfOurs(band) != nullptr);
}

// Fields that ADIF has and the record has no field for, kept in Remarks after the comment as
// TAG:VALUE words in this order while they fit; the export turns them back into their fields.
struct KeptField {
  std::string_view adif, tag;
};
constexpr KeptField kKept[] = {{"GRIDSQUARE", "GRID"}, {"STATE", "ST"},      {"IOTA", "IOTA"},
                               {"SOTA_REF", "SOTA"},   {"POTA_REF", "POTA"}, {"WWFF_REF", "WWFF"},
                               {"CNTY", "CNTY"}};

// Record text fields with an exact copy of their letters in APP_MARANTIX_<name> where ASCII
// cannot hold them.
struct TextField {
  const char* app;  // APP_MARANTIX_ + this
  std::string (ContactRecord::*get)() const;
  void (ContactRecord::*set)(std::string_view);
  size_t width;
};
const TextField kName{"NAME", &ContactRecord::Name, &ContactRecord::SetPaddedName,
                      ContactRecord::kNameWidth};
const TextField kQth{"QTH", &ContactRecord::Qth, &ContactRecord::SetPaddedQth,
                     ContactRecord::kQthWidth};
const TextField kAddress1{"ADDRESS1", &ContactRecord::Address1, &ContactRecord::SetPaddedAddress1,
                          ContactRecord::kAddress1Width};
const TextField kAddress2{"ADDRESS2", &ContactRecord::Address2, &ContactRecord::SetPaddedAddress2,
                          ContactRecord::kAddress2Width};
const TextField kRemarks{"REMARKS", &ContactRecord::Remarks, &ContactRecord::SetPaddedRemarks,
                         ContactRecord::kRemarksWidth};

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

// A decimal text without the trailing zeros of its fraction: what a cut may drop unnoticed.
std::string Significant(std::string s) {
  if (s.find('.') == std::string::npos) return s;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// The lines of a multi-line text (NOTES) joined by one blank each.
std::string OneLine(std::string_view v) {
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] != '\r' && v[i] != '\n') {
      out += v[i];
    } else if (out.empty() || out.back() != ' ') {
      out += ' ';
    }
  }
  return out;
}

// A text from the file as the record holds it: CP437, trimmed, cut to width and trimmed again
// (so a cut never leaves a trailing blank that the export would drop).
std::string ReadText(std::string_view v, size_t width, bool* cut) {
  std::string t = Trim(Cp437FromOutside(OneLine(v)));
  *cut = t.size() > width;
  if (*cut) t = Trim(t.substr(0, width));
  return t;
}

// Our exact copy: the letters as stored, leading blanks included.
std::string ReadExact(std::string_view v, size_t width) {
  std::string t = Cp437FromOutside(v);
  if (t.size() > width) t.resize(width);
  return TrimRight(t);
}

bool Refuse(std::string* reason, std::string text) {
  *reason = std::move(text);
  return false;
}

using KeptValues = std::vector<std::pair<std::string_view, std::string>>;  // ADIF name, value

// Remarks of a comment and kept fields (in kKept order): the comment, then each TAG:VALUE
// word that fits in the width after those before it; a value holding a blank is not kept.
// *kept gets the names of the fields taken.
std::string ComposeRemarks(std::string remarks, const KeptValues& values,
                           std::vector<std::string_view>* kept) {
  for (const auto& [adif, value] : values) {
    const KeptField* k = nullptr;
    for (const KeptField& f : kKept)
      if (f.adif == adif) k = &f;
    if (!k || value.empty() || value.find(' ') != std::string::npos) continue;
    std::string word = std::string(k->tag) + ":" + value;
    if (remarks.size() + (remarks.empty() ? 0 : 1) + word.size() > ContactRecord::kRemarksWidth)
      continue;
    remarks += (remarks.empty() ? "" : " ") + word;
    if (kept) kept->push_back(adif);
  }
  return remarks;
}

// The kept TAG:VALUE words at the end of a Remarks text, split from the comment before them;
// only when composing them again gives back the same text.
struct RemarksParts {
  std::string comment;
  KeptValues fields;
};
RemarksParts SplitRemarks(const std::string& remarks) {
  RemarksParts p{remarks, {}};
  std::string rest = remarks;
  size_t next_kept = std::size(kKept);  // words are taken from the end: tags in reverse order
  while (!rest.empty()) {
    size_t blank = rest.rfind(' ');
    std::string word = rest.substr(blank == std::string::npos ? 0 : blank + 1);
    size_t colon = word.find(':');
    size_t k = 0;
    while (k < next_kept && (colon == std::string::npos || word.substr(0, colon) != kKept[k].tag))
      ++k;
    if (k == next_kept || colon + 1 == word.size()) break;
    p.fields.insert(p.fields.begin(), {kKept[k].adif, word.substr(colon + 1)});
    next_kept = k;
    rest = blank == std::string::npos ? std::string() : TrimRight(rest.substr(0, blank));
  }
  p.comment = rest;
  if (ComposeRemarks(p.comment, p.fields, nullptr) != remarks) return RemarksParts{remarks, {}};
  return p;
}

}  // namespace

AdifReadRules::AdifReadRules() : AdifReadRules(DefaultConfig(StationPosition{}, 0)) {}

AdifReadRules::AdifReadRules(const ConfigRecord& config)
    : default_power(Trim(config.DefaultPower)), satellite_freq(Trim(config.SatelliteFreqs[0])) {
  for (size_t i = 0; i < band_freqs.size(); ++i) band_freqs[i] = Trim(config.BandFreqs[i]);
}

void AdifFieldNotes::Clear() {
  filled.clear();
  kept.clear();
  cut.clear();
  dropped.clear();
}

std::string AdifFieldText(std::string_view name, std::string_view value) {
  return "<" + std::string(name) + ":" + std::to_string(value.size()) + ">" + std::string(value);
}

std::string AdifHeaderText() {
  return "Marantix station log export\r\n" + AdifFieldText("ADIF_VER", "3.1.0") + "\r\n" +
         AdifFieldText("PROGRAMID", "Marantix") + "\r\n<EOH>\r\n";
}

namespace {

class RecordWriter {
 public:
  RecordWriter() { out_.reserve(512); }  // a whole record, as a rule, without growing
  // AdifFieldText and a blank, appended in place: an export makes twenty of these a contact.
  void Put(std::string_view name, std::string_view v) {
    if (v.empty()) return;
    char length[24];
    char* end = std::to_chars(length, length + sizeof length, v.size()).ptr;
    out_.append(1, '<').append(name).append(1, ':').append(length, end).append(1, '>');
    out_.append(v).append(1, ' ');
  }
  // A text field in ASCII; its exact letters as well when ASCII changes them or our reading
  // would not give them back.
  void PutText(std::string_view name, const ContactRecord& c, const TextField& f) {
    std::string stored = TrimRight((c.*f.get)());
    std::string ascii = AsciiOfCp437(stored);
    Put(name, ascii);
    bool cut = false;
    if (ReadText(ascii, f.width, &cut) != stored)
      Put(std::string("APP_MARANTIX_") + f.app, Utf8OfCp437(stored));
  }
  std::string Take() { return std::move(out_.append("<EOR>\r\n")); }

 private:
  std::string out_;
};

void WriteBandMode(RecordWriter& w, const ContactRecord& c) {
  std::string band = Trim(c.Band());
  const BandName* b = BandOfOurs(band);
  w.Put("BAND", b ? b->adif : "");
  if (!b) w.Put("APP_MARANTIX_BAND", band);
  if (BandNumber(band) == 16) w.Put("PROP_MODE", "SAT");
  w.Put("FREQ", Trim(c.Freq()));
  std::string mode = Trim(c.Mode());
  const ModeRow* m = FindMode(mode);
  w.Put("MODE", m ? std::string(m->adif_mode) : "");
  w.Put("SUBMODE", m ? std::string(m->adif_submode) : "");
  if (!m) w.Put("APP_MARANTIX_MODE", mode);
}

void WriteTexts(RecordWriter& w, const ContactRecord& c) {
  w.PutText("NAME", c, kName);
  w.PutText("QTH", c, kQth);
  std::string a1 = TrimRight(c.Address1()), a2 = TrimRight(c.Address2());
  w.Put("ADDRESS", a2.empty() ? AsciiOfCp437(a1) : AsciiOfCp437(a1) + "\r\n" + AsciiOfCp437(a2));
  bool cut = false;
  for (const auto& [line, field] : {std::pair{a1, &kAddress1}, std::pair{a2, &kAddress2}})
    if (ReadText(AsciiOfCp437(line), field->width, &cut) != line)
      w.Put(std::string("APP_MARANTIX_") + field->app, Utf8OfCp437(line));
  // Remarks: the comment and the kept fields split off its end, each as its own field.
  std::string remarks = TrimRight(c.Remarks());
  RemarksParts parts = SplitRemarks(remarks);
  KeptValues ascii;
  for (const auto& [adif, value] : parts.fields) ascii.emplace_back(adif, AsciiOfCp437(value));
  std::string comment = AsciiOfCp437(parts.comment);
  w.Put("COMMENT", comment);
  for (const auto& [adif, value] : ascii) w.Put(adif, value);
  if (ComposeRemarks(ReadText(comment, kRemarks.width, &cut), ascii, nullptr) != remarks)
    w.Put("APP_MARANTIX_REMARKS", Utf8OfCp437(remarks));
}

void WriteQsl(RecordWriter& w, const ContactRecord& c) {
  // Y and N as they are; L (label still to print) is a queued card; B, D, M were sent by
  // bureau, direct or through a manager.
  std::string sent = Trim(c.QslSent());
  if (sent == "Y" || sent == "N") w.Put("QSL_SENT", sent);
  if (sent == "L") w.Put("QSL_SENT", "Q");
  if (sent == "B" || sent == "D" || sent == "M") {
    w.Put("QSL_SENT", "Y");
    w.Put("QSL_SENT_VIA", sent);
  }
  w.Put("QSL_RCVD", Trim(c.QslReceived()));
}

}  // namespace

std::string AdifRecordText(const ContactRecord& c, const AdifExportFields& extra) {
  RecordWriter w;
  w.Put("CALL", Trim(c.Call()));
  std::string date = Trim(c.Date());
  if (!date.empty()) w.Put("QSO_DATE", FullYearDate(date));
  w.Put("TIME_ON", Trim(c.Time()));
  WriteBandMode(w, c);
  w.Put("RST_SENT", Trim(c.RstSent()));
  w.Put("RST_RCVD", Trim(c.RstReceived()));
  w.Put("TX_PWR", Trim(c.Power()));
  WriteTexts(w, c);
  WriteQsl(w, c);
  if (c.CqZone() >= 1 && c.CqZone() <= 40) w.Put("CQZ", std::to_string(c.CqZone()));
  if (extra.dxcc > 0) w.Put("DXCC", std::to_string(extra.dxcc));
  w.Put("COUNTRY", AsciiOfCp437(Trim(extra.country_name)));
  w.Put("APP_MARANTIX_COUNTRY", std::to_string(c.Country()));
  w.Put("STATION_CALLSIGN", extra.station_call);
  w.Put("OPERATOR", extra.station_call);
  w.Put("MY_GRIDSQUARE", extra.station_grid);
  return w.Take();
}

namespace {

// One record being read: its fields, what was taken from them, and the notes.
class RecordReader {
 public:
  RecordReader(const AdifRecord& r, AdifFieldNotes& notes)
      : r_(r), notes_(notes), taken_(r.fields.size(), false) {}

  // The value of a field, marked as used (every field of that name).
  std::string Take(std::string_view name) {
    const AdifField* first = nullptr;
    for (size_t i = 0; i < r_.fields.size(); ++i)
      if (r_.fields[i].name == name) {
        taken_[i] = true;
        if (!first) first = &r_.fields[i];
      }
    return first ? first->value : std::string();
  }
  std::string Peek(std::string_view name) const { return r_.Get(name); }
  bool Has(std::string_view name) const { return Find(name, {}) != nullptr; }
  void Filled(std::string_view name) { notes_.filled.emplace_back(name); }
  void Kept(std::string_view name) { notes_.kept.emplace_back(name); }
  void Cut(std::string_view name) { notes_.cut.emplace_back(name); }

  // A text field into the record: our exact copy when there is one, else the standard field.
  void Text(std::string_view name, const TextField& f, ContactRecord& c) {
    if (const AdifField* app = Find(kAppPrefix, f.app)) {
      Take(name);
      (c.*f.set)(ReadExact(Take(app->name), f.width));
      return;
    }
    bool cut = false;
    (c.*f.set)(ReadText(Take(name), f.width, &cut));
    if (cut) Cut(name);
  }

  // Every field not taken is dropped (each name once per record).
  void NoteDropped() {
    for (size_t i = 0; i < r_.fields.size(); ++i) {
      const AdifField& f = r_.fields[i];
      if (taken_[i] || Trim(f.value).empty()) continue;  // an empty field carries nothing
      if (f.name.rfind(kAppPrefix, 0) == 0) continue;    // ours, read where they belong
      notes_.dropped.push_back(f.name);
      Take(f.name);
    }
  }

 private:
  static constexpr std::string_view kAppPrefix = "APP_MARANTIX_";

  // The first field named prefix + name, without building the name.
  const AdifField* Find(std::string_view prefix, std::string_view name) const {
    for (const AdifField& f : r_.fields) {
      std::string_view n = f.name;
      if (n.size() == prefix.size() + name.size() && n.substr(0, prefix.size()) == prefix &&
          n.substr(prefix.size()) == name)
        return &f;
    }
    return nullptr;
  }

  const AdifRecord& r_;
  AdifFieldNotes& notes_;
  std::vector<bool> taken_;  // by field
};

bool ReadCall(RecordReader& in, ContactRecord& c, std::string* reason) {
  std::string call = Upper(Trim(in.Take("CALL")));
  if (call.empty()) return Refuse(reason, "no CALL");
  std::string padded = call;
  padded.resize(11, ' ');
  if (call.size() > 11 || !CallTextValid(padded) || call.find(' ') != std::string::npos)
    return Refuse(reason, "CALL \"" + call + "\" is not a call sign of up to 11 characters");
  c.SetPaddedCall(call);
  return true;
}

bool ReadDateTime(RecordReader& in, ContactRecord& c, std::string* reason) {
  std::string date = Trim(in.Take("QSO_DATE"));
  if (date.size() != 8 || !AllDigits(date))
    return Refuse(reason, "QSO_DATE \"" + date + "\" is not a date YYYYMMDD");
  // The log holds two digits of the year: only the years they read back as can be stored.
  int year = std::stoi(date.substr(0, 4)), two_digits = 0;
  if (!TwoDigitYear(year, &two_digits))
    return Refuse(reason, "QSO_DATE \"" + date + "\" is outside the years " +
                              std::to_string(kWindowFirstYear) + " to " +
                              std::to_string(kWindowLastYear) + " the log can hold");
  if (!IsValidStoredDate(date.substr(2)))
    return Refuse(reason, "QSO_DATE \"" + date + "\" is not a date YYYYMMDD");
  c.SetPaddedDate(date.substr(2));
  std::string time = Trim(in.Take("TIME_ON"));
  if ((time.size() != 4 && time.size() != 6) || !AllDigits(time) ||
      !TimeTextValid(time.substr(0, 4)) || (time.size() == 6 && time.substr(4) >= "60"))
    return Refuse(reason, "TIME_ON \"" + time + "\" is not a time HHMM");
  c.SetPaddedTime(time.substr(0, 4));
  return true;
}

// The band of a frequency text: the entry screen's lookup, then ADIF's further bands.
std::string BandOfFrequency(const std::string& freq) {
  std::string band = Trim(BandOfFrequencyText(freq));
  if (band != "???") return band;
  double mhz = std::atof(freq.c_str());
  for (size_t i = kLogBands; i < std::size(kBands); ++i)
    if (mhz >= kBands[i].low && mhz <= kBands[i].high) return kBands[i].ours;
  return {};
}

// The default frequency of a band, as the entry screen gives it (a satellite takes mode A's).
std::string FrequencyOfBand(const std::string& band, const AdifReadRules& rules) {
  int n = BandNumber(band);
  if (n >= 1 && n <= 15) return rules.band_freqs[static_cast<size_t>(n - 1)];
  if (n == 16) return rules.satellite_freq;
  const BandName* b = BandOfOurs(band);
  return b ? b->freq : "";
}

bool ReadBandFreq(RecordReader& in, const AdifReadRules& rules, ContactRecord& c,
                  std::string* reason) {
  std::string band_field = Upper(Trim(in.Take("BAND")));
  std::string band = Upper(Trim(in.Take("APP_MARANTIX_BAND")));
  for (const BandName& b : kBands)
    if (band.empty() && band_field == b.adif) band = b.ours;
  // A satellite contact counts on the satellite band whatever band its uplink is on.
  if (Upper(Trim(in.Take("PROP_MODE"))) == "SAT" && in.Peek("APP_MARANTIX_BAND").empty())
    band = "OSC";
  if (!StorableBand(band)) band.clear();
  std::string freq_field = Trim(in.Take("FREQ"));
  std::string freq = FitNumber(freq_field, 6);
  if (freq.size() > 6 || freq.empty() || !FreqTextValid(freq + " ")) freq.clear();
  if (band.empty() && freq.empty())
    return Refuse(reason, "neither BAND \"" + band_field + "\" nor FREQ \"" + freq_field +
                              "\" gives a band of the log");
  if (!freq.empty() && Significant(freq_field).size() > freq.size()) in.Cut("FREQ");
  if (band.empty()) {
    band = BandOfFrequency(freq);
    if (band.empty()) return Refuse(reason, "FREQ \"" + freq_field + "\" is on no band of the log");
    in.Filled("BAND");
  }
  if (freq.empty()) {
    freq = FrequencyOfBand(band, rules);
    in.Filled("FREQ");
  }
  c.SetPaddedBand(band);
  c.SetPaddedFreq(freq);
  return true;
}

bool ReadMode(RecordReader& in, ContactRecord& c, std::string* reason) {
  std::string mode = Trim(in.Take("MODE")), submode = Trim(in.Take("SUBMODE"));
  std::string ours = Upper(Trim(in.Take("APP_MARANTIX_MODE")));
  if (ours.empty()) {
    const ModeRow* m = ModeOfAdif(mode, submode);
    if (!m)
      return Refuse(reason, "MODE \"" + mode + (submode.empty() ? "" : "\" SUBMODE \"" + submode) +
                                "\" has no mode of the log");
    ours = Trim(m->text);
  } else if (ours.size() > 3) {
    return Refuse(reason, "APP_MARANTIX_MODE \"" + ours + "\" is not a mode text");
  }
  c.SetPaddedMode(ours);
  return true;
}

// Reports and power: an unusable value is replaced by what the entry screen fills.
void ReadReportsPower(RecordReader& in, const AdifReadRules& rules, ContactRecord& c) {
  for (const char* name : {"RST_SENT", "RST_RCVD"}) {
    std::string r = Trim(in.Take(name));
    bool usable = r.size() <= 3 && !r.empty() && ReportValidForMode(r, c.Mode());
    if (!usable) {
      r.clear();
      in.Filled(name);
    }
    name == std::string_view("RST_SENT") ? c.SetPaddedRstSent(r) : c.SetPaddedRstReceived(r);
  }
  std::string power = FitNumber(Trim(in.Take("TX_PWR")), 4);
  if (power.size() > 4 || !PowerTextValid(power)) {
    power = rules.default_power;
    in.Filled("TX_PWR");
  }
  c.SetPaddedPower(power);
}

// QSL letters; a missing or unusable one is "N", as the entry screen makes a blank letter.
bool ReadQsl(RecordReader& in, ContactRecord& c) {
  std::string sent = Upper(Trim(in.Take("QSL_SENT"))), via = Upper(Trim(in.Take("QSL_SENT_VIA")));
  std::string ours, letter = Upper(Trim(in.Take("APP_MARANTIX_QSL_SENT")));
  if (letter.size() == 1 && std::string("YNLBDM").find(letter[0]) != std::string::npos)
    ours = letter;  // our own letter, as a dBase file of the log carries it
  else if (sent == "Y")
    ours = (via == "B" || via == "D" || via == "M") ? via : "Y";
  else if (sent == "N" || sent == "I")
    ours = "N";
  else if (sent == "Q" || sent == "R")
    ours = "L";
  if (ours.empty()) {
    ours = "N";
    in.Filled("QSL_SENT");
  }
  std::string rcvd = Upper(Trim(in.Take("QSL_RCVD")));
  bool confirms = rcvd == "Y" || rcvd == "V";
  for (const char* service : {"LOTW_QSL_RCVD", "EQSL_QSL_RCVD"})
    if (Upper(Trim(in.Peek(service))) == "Y") {
      in.Take(service);
      confirms = true;
    }
  if (confirms) {
    rcvd = "Y";
  } else if (rcvd == "N" || rcvd == "I" || rcvd == "R") {
    rcvd = "N";
  } else {
    rcvd = "N";
    in.Filled("QSL_RCVD");
  }
  c.SetPaddedQslSent(ours);
  c.SetPaddedQslReceived(rcvd);
  return confirms;
}

void ReadTexts(RecordReader& in, ContactRecord& c) {
  in.Text("NAME", kName, c);
  in.Text("QTH", kQth, c);
  // Two address lines in one field, split at the first line end; an empty first line keeps
  // the second line second.
  std::string address = in.Take("ADDRESS");
  size_t nl = address.find('\n');
  AdifRecord lines;
  lines.fields = {{"ADDRESS", address.substr(0, nl)},
                  {"ADDRESS2", nl == std::string::npos ? std::string() : address.substr(nl + 1)}};
  for (const AdifField& f : {AdifField{"APP_MARANTIX_ADDRESS1", in.Peek("APP_MARANTIX_ADDRESS1")},
                             AdifField{"APP_MARANTIX_ADDRESS2", in.Peek("APP_MARANTIX_ADDRESS2")}})
    if (in.Has(f.name)) lines.fields.push_back(f);
  AdifFieldNotes line_notes;
  RecordReader address_lines(lines, line_notes);
  address_lines.Text("ADDRESS", kAddress1, c);
  address_lines.Text("ADDRESS2", kAddress2, c);
  if (!line_notes.cut.empty()) in.Cut("ADDRESS");
  // Remarks: the comment (the notes when there is none), then the kept fields that fit.
  const char* comment =
      in.Peek("COMMENT").empty() && !in.Peek("NOTES").empty() ? "NOTES" : "COMMENT";
  in.Text(comment, kRemarks, c);
  if (in.Has("APP_MARANTIX_REMARKS")) {
    for (const KeptField& k : kKept) in.Take(k.adif);  // our export: Remarks holds them already
    return;
  }
  KeptValues values;
  for (const KeptField& k : kKept)
    if (in.Has(k.adif)) values.emplace_back(k.adif, Trim(Cp437FromOutside(in.Peek(k.adif))));
  std::vector<std::string_view> kept;
  std::string remarks = ComposeRemarks(TrimRight(c.Remarks()), values, &kept);
  for (std::string_view name : kept) {
    in.Take(name);
    in.Kept(name);
  }
  c.SetPaddedRemarks(remarks);
}

void ReadZoneCountry(RecordReader& in, const AdifReadRules& rules, ContactRecord& c) {
  std::string z = Trim(in.Peek("CQZ"));
  int zone = AllDigits(z) && z.size() <= 2 ? std::stoi(z) : 0;
  if (zone < 1 || zone > 40) zone = 0;
  if (zone != 0 || z.empty()) in.Take("CQZ");  // else dropped, unless the country gives one
  in.Take("COUNTRY");  // names the entity of DXCC, which the country comes from
  std::string n = Trim(in.Take("APP_MARANTIX_COUNTRY"));
  int country = AllDigits(n) && n.size() <= 3 ? std::stoi(n) : -1;
  bool known = country == 0 || country == 998 || country == 999 ||
               (country > 0 && (!rules.is_country || rules.is_country(country)));
  if (!known) {
    std::string d = Trim(in.Take("DXCC"));
    int dxcc = AllDigits(d) && d.size() <= 4 ? std::stoi(d) : 0;
    country = rules.country_of ? rules.country_of(Trim(c.Call()), dxcc) : 0;
  } else {
    in.Take("DXCC");
  }
  c.SetCountry(static_cast<int16_t>(country));
  const bool has_country = country > 0 && country != 998 && country != 999;
  if (zone == 0 && has_country && rules.zone_of) {
    zone = rules.zone_of(Trim(c.Call()), country);
    if (zone >= 1 && zone <= 40) {
      in.Take("CQZ");
      in.Filled("CQZ");
    } else {
      zone = 0;
    }
  }
  c.SetCqZone(static_cast<uint8_t>(zone));
  if (TrimRight(c.Qth()).empty() && has_country && rules.country_name) {
    std::string name = Trim(rules.country_name(country));
    if (!name.empty()) {
      c.SetPaddedQth(name);
      in.Filled("QTH");
    }
  }
}

}  // namespace

bool ContactFromAdif(const AdifRecord& r, const AdifReadRules& rules, AdifContact* out,
                     std::string* reason) {
  out->notes.Clear();
  RecordReader in(r, out->notes);
  ContactRecord c;
  if (!ReadCall(in, c, reason) || !ReadDateTime(in, c, reason) ||
      !ReadBandFreq(in, rules, c, reason) || !ReadMode(in, c, reason))
    return false;
  ReadReportsPower(in, rules, c);
  out->confirms = ReadQsl(in, c);
  ReadTexts(in, c);
  ReadZoneCountry(in, rules, c);
  in.NoteDropped();
  out->contact = c;
  return true;
}

}  // namespace mx
