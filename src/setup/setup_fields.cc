/*
 * Builds the table of set-up fields that drives the editor, and applies text to the model through
 * it. Each entry joins a place on the screen to a getter and a setter working on SetupModel; the
 * setter returns an empty string when it stored the value and a message when it refused.
 * ApplyField runs setters on what is typed, and FirstInvalidField feeds each getter's text to its
 * own setter to check what is stored, so the two have to agree on one text form. Some entries
 * depend on others: the longitude side and the UTC offset, the two serial ports, the two words of
 * a spot line.
 */
#include "setup/setup_fields.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "config/config_validation.h"
#include "config/default_config.h"
#include "config/station_settings.h"
#include "radio/mode_table.h"
#include "setup/setup_field_kinds.h"

namespace mx {
namespace {

using namespace setup_kinds;  // the field kinds the table is written in

const char* kColourNames[16] = {"black",     "blue",          "green",       "cyan",
                                "red",       "magenta",       "brown",       "light grey",
                                "dark grey", "light blue",    "light green", "light cyan",
                                "light red", "light magenta", "yellow",      "white"};

std::string ColourName(long c) {
  return c >= 0 && c < 16 ? kColourNames[c] : "";
}

std::string ParityName(long code) {
  switch (code) {
    case 0:
      return "8 bits, no parity";
    case 1:
      return "7 bits, even";
    case 2:
      return "7 bits, odd";
    case 3:
      return "7 bits, space";
    case 4:
      return "7 bits, mark";
    default:
      return "";
  }
}

bool East(const ConfigRecord& c) {
  return IsExactly(c.StationLongitudeDir, "E");
}

// The record keeps magnitudes and side letters apart, while the locator conversion works with
// signs: south and west are negative, so 72.7 with W becomes -72.7.
StationPosition SignedPosition(const ConfigRecord& c) {
  return {IsExactly(c.StationLatitudeDir, "S") ? -c.StationLatitude : c.StationLatitude,
          IsExactly(c.StationLongitudeDir, "W") ? -c.StationLongitude : c.StationLongitude};
}

// Changes the longitude's side and keeps the UTC hours the operator set.
void SetLongitudeDir(ConfigRecord& c, const std::string& dir) {
  if (c.StationLongitudeDir == dir) return;
  // The hours must be read before the side changes, because HoursToUtc interprets UtcOffset by the
  // side. With W and 5 stored the hours are 5; after the change to E the offset becomes -(5 + 24)
  // = -29, which reads back as 5.
  int hours = HoursToUtc(c);
  c.StationLongitudeDir = dir;
  c.UtcOffset = UtcOffsetFor(hours, East(c));
}

// Adds a check on the whole record after the field's own: the other value it must not clash
// with (the two serial ports, the two words of a spot line).
SetupField WithCheck(SetupField f, std::function<std::string(const ConfigRecord&)> check) {
  // The field's own setter is copied out first because f.set is about to be replaced by the
  // function that calls it.
  Setter own = f.set;
  f.set = [own, check](SetupModel& s, const std::string& t) -> std::string {
    // The field's own check and the cross-check both run on a copy, so a clash leaves the model as
    // it was even though the field's own setter had accepted the value.
    SetupModel changed = s;
    std::string msg = own(changed, t);
    if (msg.empty()) msg = check(changed.config);
    if (msg.empty()) s = std::move(changed);
    return msg;
  };
  return f;
}

// Equal ports are allowed while either device is off. The on/off switches do not run this check,
// so turning on the second device with equal ports is accepted there; FirstInvalidField then stops
// the save at a port field.
std::string PortsClash(const ConfigRecord& c) {
  if (c.RadioEnabled && c.TncEnabled && c.RadioPort == c.TncPort)
    return "the radio and the TNC need ports of their own";
  return {};
}

// Swapping the two numbers takes a spare one on the way: with the call at 5 and the frequency at
// 4, the call cannot become 4 until the frequency has moved off it.
std::string WordsClash(const ConfigRecord& c) {
  return c.SpotCallWord == c.SpotFreqWord ? "the call and the frequency are different words" : "";
}

// Six decimals make 180.000000 exactly ten characters, the width of the field. The stored double
// may hold more digits than the text, but ApplyField stores nothing when the text is unchanged, so
// passing through the field does not round the position.
std::string Degrees(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6f", v);
  return buf;
}

SetupField Coordinate(const Place& p, double ConfigRecord::*m, double hi, const char* help) {
  return Make(
      p, 10, "0123456789.", help, [m](const SetupModel& s) { return Degrees(s.config.*m); },
      [m, hi](SetupModel& s, const std::string& t) -> std::string {
        char* end = nullptr;
        // end shows where parsing stopped, so 41.7.1 is refused for its leftover ".1". Empty text
        // is tested first, as end is still null then. The negated range test also refuses NaN,
        // which v < 0 || v > hi would let through.
        double v = t.empty() ? -1 : std::strtod(t.c_str(), &end);
        if (t.empty() || end != t.c_str() + t.size() || !(v >= 0 && v <= hi))
          return "degrees from 0 to " + std::to_string(static_cast<int>(hi)) + " (41.714775)";
        s.config.*m = v;
        return {};
      });
}

void AddStationPage(std::vector<SetupField>& f) {
  // An absent call and an empty one look the same in the field. Leaving it untouched keeps the
  // call absent, since ApplyField returns before the setter runs when the text equals the one
  // shown.
  f.push_back(Make(
      {kPageStation, 4, "Station call sign (MYCALL)"}, 11, "",
      "Your own call sign, sent to the TNC with MYCALL when the packet functions start and to a "
      "cluster node when it asks for your call. It is kept in MARANTIX.INI beside CONFIG.REC: "
      "letters, digits, \"/\" and \"-\" (an SSID), at most 11 characters. Leave it empty to "
      "send none.",
      [](const SetupModel& s) { return s.settings.call.value_or(""); },
      [](SetupModel& s, const std::string& t) -> std::string {
        std::string msg = CheckSettingsCall(t);
        if (msg.empty()) s.settings.call = StationCallOf(t);
        return msg;
      }));
  f.push_back(Coordinate({kPageStation, 6, "Latitude in degrees"}, &ConfigRecord::StationLatitude,
                         90,
                         "Your station's latitude in decimal degrees, without a sign: north or "
                         "south is the next field. Bearings and distances are reckoned from it."));
  f.push_back(Letter({kPageStation, 7, "North or south (N/S)"}, &ConfigRecord::StationLatitudeDir,
                     "NS", "N for a latitude north of the equator, S for south."));
  f.push_back(Coordinate({kPageStation, 8, "Longitude in degrees"}, &ConfigRecord::StationLongitude,
                         180,
                         "Your station's longitude in decimal degrees, without a sign: east or "
                         "west is the next field."));
  SetupField ew =
      Letter({kPageStation, 9, "East or west (E/W)"}, &ConfigRecord::StationLongitudeDir, "EW",
             "E for a longitude east of Greenwich, W for west. It also decides how "
             "the UTC offset is stored; the hours you gave are kept when it changes.");
  // Replaces Letter's setter, which would store the side alone: a record with W and 5 hours would
  // then read as -(5 + 24) = -29 hours under E. SetLongitudeDir rewrites the offset together with
  // the side.
  ew.set = [](SetupModel& s, const std::string& t) -> std::string {
    if (t != "E" && t != "W") return "E or W";
    SetLongitudeDir(s.config, t);
    return {};
  };
  f.push_back(ew);
  // Nothing of the locator itself is stored: the getter works it out from the position. The setter
  // moves the station to the centre of the square, so it must not run on unchanged text; the early
  // return in ApplyField keeps an exact position from being replaced when the cursor merely passes
  // through.
  SetupField loc = Make(
      {kPageStation, 10, "Maidenhead locator"}, 6, "",
      "Type a 4 or 6 character locator (FN31pr) to set latitude and longitude to the centre of "
      "that square, or leave it: it follows the latitude and longitude above.",
      [](const SetupModel& s) { return PositionToLocator(SignedPosition(s.config)); },
      [](SetupModel& s, const std::string& t) -> std::string {
        StationPosition p;
        if (!LocatorToPosition(t, &p).ok()) return "a locator of 4 or 6 characters (FN31pr)";
        ConfigRecord& c = s.config;
        // The signed result is split into magnitude and letter, with zero counted as N and E. The
        // longitude side goes through SetLongitudeDir so that the UTC hours survive a move across
        // Greenwich.
        c.StationLatitude = std::fabs(p.latitude);
        c.StationLatitudeDir = p.latitude < 0 ? "S" : "N";
        c.StationLongitude = std::fabs(p.longitude);
        SetLongitudeDir(c, p.longitude < 0 ? "W" : "E");
        return {};
      });
  loc.upper = false;
  f.push_back(loc);
  SetupField utc = Make(
      {kPageStation, 12, "Hours to add to local time"}, 3, "-0123456789",
      "The hours to add to your local time to get UTC: 5 for US Eastern Standard Time, -1 for "
      "Central European Time, 0 in London in winter. West of Greenwich the record holds these "
      "hours as they are; east of Greenwich (longitude E) the logger reads the record as "
      "-(value + 24), so -(hours + 24) is stored for you. Change it when summer time begins or "
      "ends.",
      [](const SetupModel& s) { return std::to_string(HoursToUtc(s.config)); },
      [](SetupModel& s, const std::string& t) -> std::string {
        long h = 0;
        // The range is in hours added to local time, the reverse of the usual zone sign: a zone of
        // UTC+14 needs -14 and one of UTC-12 needs 12.
        std::string msg = CheckWholeNumber(t, -14, 12, &h);
        // East of Greenwich -1 is stored as -(-1 + 24) = -23, and HoursToUtc turns it back: -(-23
        // + 24) = -1. The side chooses the form, so it must not be changed later without
        // converting the offset, which SetLongitudeDir does.
        if (msg.empty()) s.config.UtcOffset = UtcOffsetFor(static_cast<int>(h), East(s.config));
        return msg;
      });
  utc.note = [](const SetupModel& s) {
    return "UTC = local + hours; stored as " + std::to_string(s.config.UtcOffset);
  };
  f.push_back(utc);
  SetupField order =
      Letter({kPageStation, 13, "Date order (M/D/Y)"}, &ConfigRecord::DateOrder, "MDY",
             "How dates are shown and typed: M month/day/year, D "
             "day/month/year, Y year/month/day.");
  order.note = [](const SetupModel& s) -> std::string {
    if (s.config.DateOrder == "M") return "MM/DD/YY";
    if (s.config.DateOrder == "D") return "DD/MM/YY";
    if (s.config.DateOrder == "Y") return "YY/MM/DD";
    return "";
  };
  f.push_back(order);
  f.push_back(Letter({kPageStation, 14, "Start in UTC (Y/N)"}, &ConfigRecord::StartInUtc, "YN",
                     "Y: the clock and new contacts use UTC from the start; N: local time. "
                     "Alt-L switches while the logger runs."));
  // The record's byte means off while the question asks for on, so inverted is true: Y writes 0
  // and N writes 1.
  f.push_back(ByteSwitch({kPageStation, 15, "Autopilot on at start (Y/N)"},
                         &ConfigRecord::AutopilotOffAtStart, true,
                         "Y: Autopilot is on at start, so date and time follow the clock and "
                         "band, mode and power follow the defaults or the radio. Alt-A switches "
                         "it while the logger runs."));
}

void AddContactPage(std::vector<SetupField>& f) {
  // Bands are stored padded to three characters, so 20 is kept with a blank at its end. The getter
  // returns the padded form and the operator's text arrives trimmed; ApplyField does not count
  // that difference as a change.
  f.push_back(Text(
      {kPageContact, 4, "Band", 3, 25}, &ConfigRecord::DefaultBand, 3, 3,
      [](const SetupModel&, const std::string& t) { return CheckBandText(t); },
      "The band of a new contact when no radio reading is available: 160 80 40 30 "
      "20 17 15 12 10 6 144 220 432 12G 23G, or OSC for satellites."));
  // Whether AM passes depends on AmModeColumn in the same model, a switch on another page.
  // Changing that switch does not look at the modes already stored; FirstInvalidField checks them
  // again before a save.
  auto mode = [](const SetupModel& s, const std::string& t) {
    return CheckModeText(t, IsExactly(s.config.AmModeColumn, "Y"));
  };
  // A new contact may start as a digital mode (most of today's are FT8); its column is TTY's.
  auto default_mode = [mode](const SetupModel& s, const std::string& t) {
    // Digital modes skip the column check for the default mode alone; the second mode column uses
    // the plain check, because it names a column of the panel.
    return IsDigitalMode(t) ? std::string() : mode(s, t);
  };
  f.push_back(Text({kPageContact, 5, "Mode", 3, 25}, &ConfigRecord::DefaultMode, 3, 3, default_mode,
                   "The mode of a new contact when no radio reading is available; it is also "
                   "the first mode column of the totals panel. CW SSB TTY AMT FM PKT SST FST, "
                   "AM when the AM column is on (Entry page), or a digital mode such as FT8, "
                   "FT4 or PSK (counted in the TTY column)."));
  f.push_back(Text({kPageContact, 6, "Second mode column", 3, 25}, &ConfigRecord::SecondMode, 3, 3,
                   mode, "The mode shown in the second mode column of the totals panel."));
  f.push_back(Text(
      {kPageContact, 7, "Power", 3, 25}, &ConfigRecord::DefaultPower, 4, 4,
      [](const SetupModel&, const std::string& t) { return CheckPowerText(t); },
      "The power of a new contact, up to 4 characters that read as a number."));
  SetupField digital = Letter({kPageContact, 8, "Digital mode (T/A/P)", 3, 25},
                              &ConfigRecord::DigitalModePref, "TAP",
                              "What a digital mode reported by the radio is logged as: T TTY, "
                              "A AMT, P PKT. F4 changes it while the logger runs.");
  f.push_back(digital);
  static const char* kSat[] = {"Satellite mode A", "Satellite mode B", "Satellite mode J",
                               "Satellite mode L", "Satellite mode S"};
  // One field for each satellite mode, on rows 11 to 15. The lambdas capture i by value, as they
  // outlive the loop and have to keep their own slot of SatelliteFreqs.
  for (size_t i = 0; i < 5; ++i) {
    SetupField s = Make(
        {kPageContact, 11 + static_cast<int>(i), kSat[i], 3, 25}, 6, "0123456789.",
        "The frequency in MHz filled in for a satellite contact (band OSC) when this "
        "satellite mode is chosen: digits with a point, at most 6 characters.",
        [i](const SetupModel& m) { return m.config.SatelliteFreqs[i]; },
        [i](SetupModel& m, const std::string& t) -> std::string {
          // Band 0 is passed because a satellite frequency belongs to none of the fifteen numbered
          // bands; the band fields below pass their own number.
          std::string msg = CheckFrequencyText(t, 0);
          if (msg.empty()) m.config.SatelliteFreqs[i] = t;
          return msg;
        });
    f.push_back(s);
  }
  // The order is that of BandFreqs: slot i takes the label, row 5 + i and band number i + 1. For
  // 20 m, i is 4, which gives row 9 and band 5, so inserting a name shifts the later ones in all
  // three.
  static const char* kBands[] = {"160 m",   "80 m",    "40 m",    "30 m",    "20 m",
                                 "17 m",    "15 m",    "12 m",    "10 m",    "6 m",
                                 "144 MHz", "220 MHz", "432 MHz", "1.2 GHz", "2.3 GHz"};
  for (size_t i = 0; i < 15; ++i) {
    int band = static_cast<int>(i) + 1;
    f.push_back(Make(
        {kPageContact, 5 + static_cast<int>(i), kBands[i], 46, 56}, 6, "0123456789.",
        "The frequency in MHz filled in when this band is chosen: digits with a point, at most "
        "6 characters, inside the band.",
        [i](const SetupModel& m) { return m.config.BandFreqs[i]; },
        [i, band](SetupModel& m, const std::string& t) -> std::string {
          std::string msg = CheckFrequencyText(t, band);
          if (msg.empty()) m.config.BandFreqs[i] = t;
          return msg;
        }));
  }
}

void AddEntryPage(std::vector<SetupField>& f) {
  const int p = kPageEntry;
  // The labels on this page are longer, so the fields start at column 44 instead of the usual 34.
  // Switches kept as a byte use ByteSwitch and those kept as a letter use Letter; the member's
  // type in the record decides which.
  f.push_back(ByteSwitch({p, 4, "Address lines and remarks in order", 3, 44},
                         &ConfigRecord::VisitAddressFields, false,
                         "Y: the two address lines and the remarks are visited in the normal "
                         "field order; N: they are reached only through their command keys."));
  f.push_back(Letter({p, 5, "Country choice at the call sign", 3, 44},
                     &ConfigRecord::CountryPromptAtCall, "YN",
                     "Y: leaving the call-sign field offers a choice when a prefix fits several "
                     "countries. N: the choice is offered when the location field is reached, "
                     "for a new station."));
  f.push_back(ByteSwitch({p, 6, "Choose among ambiguous prefixes", 3, 44},
                         &ConfigRecord::AskAmbiguousCountry, false,
                         "Y: when a prefix fits several countries you choose among them; N: such "
                         "a prefix gives no country, without a window."));
  f.push_back(Letter({p, 7, "AM instead of FST in the mode column", 3, 44},
                     &ConfigRecord::AmModeColumn, "YN",
                     "Y: the eighth mode column is AM and the mode field accepts AM; N: it is "
                     "FST and AM is refused."));
  f.push_back(Letter({p, 8, "Offer a QSL label after saving", 3, 44}, &ConfigRecord::OfferQslLabel,
                     "YN",
                     "Y: after a contact whose QSL-sent letter is B, D, M or Y is saved, you are "
                     "asked whether to print a QSL label."));
  f.push_back(Letter({p, 9, "Error beep", 3, 44}, &ConfigRecord::ErrorBeep, "YN",
                     "Y: a beep sounds when an entry is refused and before a message waits."));
  f.push_back(Letter({p, 10, "Exploding windows", 3, 44}, &ConfigRecord::ExplodingWindows, "YN",
                     "Y: pop-up windows open and close with a short animation."));
}

void AddScreenPage(std::vector<SetupField>& f) {
  const int p = kPageScreen;
  // Fields of this page need to stay clear of rows 9 to 12, where DrawSample writes. While a value
  // is typed, PreviewKeys reads the digits from the screen at this field's place and runs its
  // setter on a copy.
  SetupField fg =
      Number({p, 4, "Edit field text colour (0-15)"}, &ConfigRecord::EditForeground, 0, 15,
             "The text colour of the field being edited: 0 black, 1 blue, 2 green, 3 "
             "cyan, 4 red, 5 magenta, 6 brown, 7 light grey, 8 dark grey, 9 light "
             "blue, 10 light green, 11 light cyan, 12 light red, 13 light magenta, 14 "
             "yellow, 15 white.");
  fg.note = [](const SetupModel& s) { return ColourName(s.config.EditForeground); };
  f.push_back(fg);
  // Stops at 7 because DrawSample keeps three bits for the background and four for the text.
  SetupField bg = Number({p, 5, "Edit field background (0-7)"}, &ConfigRecord::EditBackground, 0, 7,
                         "The background colour of the field being edited: 0 black, 1 blue, 2 "
                         "green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey.");
  bg.note = [](const SetupModel& s) { return ColourName(s.config.EditBackground); };
  f.push_back(bg);
  f.push_back(ByteSwitch({p, 6, "Monochrome (black on white)"}, &ConfigRecord::ForceMonochrome,
                         false,
                         "Y: the field being edited is shown black on white, as on a monochrome "
                         "screen, whatever the colours above; the blue background is not set "
                         "again after a DOS shell."));
}

void AddPrinterPage(std::vector<SetupField>& f) {
  const int p = kPagePrinter;
  // The port is stored as the character, not the number: '1' is byte 49. A byte outside printable
  // ASCII is shown as an empty field, which the setter refuses when the record is checked before a
  // save.
  SetupField port =
      CharChoice({p, 4, "Printer port (1-3)"}, &ConfigRecord::PrinterPort, "123", "1, 2 or 3",
                 "The printer is LPT1, LPT2 or LPT3: the device LPTn in the "
                 "program directory, else the system's parallel printer n.");
  f.push_back(port);
  // Thirty columns hold fifteen two-digit codes. Text sets no list of allowed keys, so the digits
  // are given afterwards; pad 0 keeps the string at its typed length, since added blanks would not
  // be codes.
  SetupField codes = Text(
      {p, 5, "Printer set-up codes"}, &ConfigRecord::PrinterCodes, 30, 0,
      [](const SetupModel&, const std::string& t) { return CheckPrinterCodes(t); },
      "Bytes sent to the printer before each printout, each as two decimal "
      "digits: 2715 sends 27 then 15 (condensed print on many printers). At "
      "most 15 codes; 00 sends nothing. Leave empty for none.");
  codes.allowed = "0123456789";
  f.push_back(codes);
  f.push_back(Number({p, 7, "Report setting 1"}, &ConfigRecord::ReportSetting1, 0, 65535,
                     "A number handed to the report modules as it stands."));
  f.push_back(Number({p, 8, "Report setting 2"}, &ConfigRecord::ReportSetting2, 0, 65535,
                     "A number handed to the report modules as it stands."));
}

void AddRadioPage(std::vector<SetupField>& f) {
  const int p = kPageRadio;
  f.push_back(ByteSwitch({p, 4, "Radio interface on"}, &ConfigRecord::RadioEnabled, false,
                         "Y: frequency and mode are read from and sent to the transceiver. F2 "
                         "switches it while the logger runs."));
  SetupField family = Letter({p, 5, "Radio family (F2: list)"}, &ConfigRecord::RadioFamily,
                             "ABCDEFGHIJKLMNOPQRSTUVWX",
                             "The letter of the transceiver's computer-control protocol. F2 "
                             "lists common radios by make and model and fills this page's "
                             "settings for the one chosen; its last entry lists the letters "
                             "and their protocol kinds for any other radio. D to S are the "
                             "addressed-frame (CI-V) radios, one letter per radio address.");
  // Replaces Letter's setter, whose choices end at X, by a question to RadioFamilyKind. A letter
  // is accepted when it has a description there, so Y passes too, and a new family needs its text
  // in that function.
  family.set = [](SetupModel& s, const std::string& t) -> std::string {
    if (t.size() != 1 || RadioFamilyKind(t[0]).empty()) return "a letter from A to Y (F2: list)";
    s.config.RadioFamily = t;
    return {};
  };
  // F2 opens the radio list only on a field with this flag. PickRadio hands back a family letter,
  // which Run applies to the field under the cursor, so the flag belongs on this field alone.
  family.has_list = true;
  // For D to S a CI-V address that is set wins over the letter's: family D with address 94 shows
  // 94 rather than 1E. For other families the address has no effect on the note.
  family.note = [](const SetupModel& s) -> std::string {
    if (s.config.RadioFamily.size() != 1) return "";
    char letter = s.config.RadioFamily[0];
    // The CI-V address field, when set, is the address spoken to, not the letter's.
    if (letter >= 'D' && letter <= 'S' && s.settings.civ_address != 0)
      return "addressed-frame family, address " + CivAddressText(s.settings.civ_address);
    return RadioFamilyKind(letter);
  };
  f.push_back(family);
  // The range check runs first and PortsClash after it, with the new port already in the copy. The
  // TNC's port field carries the same check, so a clash is caught from whichever side it is typed.
  f.push_back(WithCheck(Number({p, 6, "Serial port (1-4)"}, &ConfigRecord::RadioPort, 1, 4,
                               "The serial port of the transceiver: COMn in the program directory "
                               "(a link to /dev/ttyUSB0, for example), else /dev/ttyS(n-1). The "
                               "TNC, when attached, needs another one."),
                        PortsClash));
  f.push_back(Baud({p, 7, "Baud rate"}, &ConfigRecord::RadioBaud,
                   "The transceiver's serial speed, as set on the radio."));
  SetupField parity = Number({p, 8, "Parity (0-4)"}, &ConfigRecord::RadioParity, 0, 4,
                             "0: 8 data bits, no parity; 1: 7 bits, even; 2: 7 bits, odd; 3: 7 "
                             "bits, parity always 0; 4: 7 bits, parity always 1.");
  parity.note = [](const SetupModel& s) { return ParityName(s.config.RadioParity); };
  f.push_back(parity);
  f.push_back(Number({p, 9, "Stop bits (1-2)"}, &ConfigRecord::RadioStopBits, 1, 2,
                     "Stop bits of the radio port, 1 or 2."));
  f.push_back(Number({p, 10, "Command delay (ms)"}, &ConfigRecord::RadioDelay, 0, 5000,
                     "Milliseconds waited after each command to the radio; raise it when "
                     "readings fail."));
  SetupField term = Number({p, 11, "Reply terminator byte"}, &ConfigRecord::RadioTerminator, 0, 255,
                           "The byte that ends a reply, as a decimal number: 59 (\";\") for the "
                           "text-command family C, 253 (FD) for the addressed-frame family D to S. "
                           "The other families end their replies by length and do not use it.");
  // Gives the decimal value in two hexadecimal digits: 59 shows as hex 3B and 253 as hex FD.
  term.note = [](const SetupModel& s) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "hex %02X", s.config.RadioTerminator);
    return std::string(buf);
  };
  f.push_back(term);
  f.push_back(ByteSwitch({p, 12, "Auto-information"}, &ConfigRecord::RadioAutoInfo, false,
                         "Y: the radio reports frequency and mode changes by itself and the "
                         "logger takes them over while it waits for keys."));
  f.push_back(ByteSwitch({p, 13, "Variant"}, &ConfigRecord::RadioVariant, false,
                         "The sub-variant of the status-block families T and U; for family T it "
                         "also makes the logger read the radio periodically."));
  f.push_back(Make(
      {p, 14, "CI-V address (hex)"}, 2, "0123456789ABCDEF",
      "Families D to S: the radio's CI-V address in hex when it is not the one of "
      "the family letter (94 for an IC-7300, A2 for an IC-9700). Kept in "
      "MARANTIX.INI; leave it empty to use the letter's address.",
      [](const SetupModel& s) { return CivAddressText(s.settings.civ_address); },
      [](SetupModel& s, const std::string& t) {
        // The check stores the address through the pointer and returns the message. ApplyField and
        // FirstInvalidField both pass a copy of the model, so nothing of a refused text reaches
        // the document.
        return CheckSettingsCivAddress(t, &s.settings.civ_address);
      }));
  f.push_back(Hex({p, 15, "UART address (hex)"}, &ConfigRecord::RadioPortAddress,
                  "The base address of the port's UART on a PC (3F8 for COM1). Kept in the "
                  "record; the serial devices here do not need it."));
  f.push_back(Number({p, 16, "Interrupt line"}, &ConfigRecord::RadioIrq, 0, 15,
                     "The port's interrupt line on a PC (4 for COM1). Kept in the record; the "
                     "serial devices here do not need it."));
}

void AddTncPage(std::vector<SetupField>& f) {
  // Fields at column 28 leave room for notes before the spot grid, whose labels begin at column
  // 56.
  auto at = [](int row, const char* label) { return Place{kPageTnc, row, label, 3, 28}; };
  f.push_back(ByteSwitch(at(4, "TNC attached"), &ConfigRecord::TncEnabled, false,
                         "Y: a packet TNC is attached; it is set up at start and the packet "
                         "window and DX spots are available."));
  f.push_back(WithCheck(Number(at(5, "Serial port (1-4)"), &ConfigRecord::TncPort, 1, 4,
                               "The serial port of the TNC: COMn in the program directory, else "
                               "/dev/ttyS(n-1). The radio, when on, needs another one."),
                        PortsClash));
  f.push_back(Baud(at(6, "Baud rate"), &ConfigRecord::TncBaud, "The TNC's serial speed."));
  SetupField parity = Number(at(7, "Parity (0-4)"), &ConfigRecord::TncParity, 0, 4,
                             "0: 8 data bits, no parity; 1: 7 bits, even; 2: 7 bits, odd; 3: 7 "
                             "bits, parity always 0; 4: 7 bits, parity always 1.");
  parity.note = [](const SetupModel& s) { return ParityName(s.config.TncParity); };
  f.push_back(parity);
  f.push_back(Number(at(8, "Stop bits (1-2)"), &ConfigRecord::TncStopBits, 1, 2,
                     "Stop bits of the TNC port, 1 or 2."));
  f.push_back(Hex(at(9, "UART address (hex)"), &ConfigRecord::TncPortAddress,
                  "The base address of the port's UART on a PC (2F8 for COM2). Kept in the "
                  "record; the serial devices here do not need it."));
  f.push_back(Number(at(10, "Interrupt line"), &ConfigRecord::TncIrq, 0, 15,
                     "The port's interrupt line on a PC (3 for COM2). Kept in the record."));
  SetupField marker = Make(
      at(12, "Spot line marker"), 5, "",
      "The first five characters of a packet line that make it a DX spot, as the cluster sends "
      "them (\"DX de\"). Letters keep their case.",
      [](const SetupModel& s) { return s.config.SpotMarker; },
      [](SetupModel& s, const std::string& t) -> std::string {
        // Empty text is refused instead of being padded to five blanks. Shorter text is padded, so
        // "DX" is kept as DX and three blanks; leading blanks are lost, because ApplyField trims
        // before it calls the setter.
        if (t.empty()) return "the first 5 characters of a spot line";
        s.config.SpotMarker = Padded(t, 5);
        return {};
      });
  // Forcing capitals would turn "DX de" into "DX DE".
  marker.upper = false;
  f.push_back(marker);
  f.push_back(WithCheck(Number(at(13, "Word of the call"), &ConfigRecord::SpotCallWord, 1, 20,
                               "Which blank-separated word of a spot line is the spotted call: 5 "
                               "in \"DX de K1ABC:  14025.0  DL1XYZ ...\"."),
                        WordsClash));
  f.push_back(WithCheck(Number(at(14, "Word of the frequency"), &ConfigRecord::SpotFreqWord, 1, 20,
                               "Which word of a spot line is the frequency in kHz: 4 in \"DX de "
                               "K1ABC:  14025.0  DL1XYZ ...\"."),
                        WordsClash));
  SetupField rule = CharChoice(at(15, "Needed rule (B/D/M/S/X)"), &ConfigRecord::SpotRule, "BDMSX",
                               "B, D, M, S or X",
                               "Which spots count as needed: X a new country on any band and "
                               "mode; B new on the spot's band; M new in the spot's mode; S new "
                               "on the spot's band and mode; D list no spots at all.");
  rule.note = [](const SetupModel& s) -> std::string {
    switch (s.config.SpotRule) {
      case 'X':
        return "new country";
      case 'B':
        return "new band";
      case 'M':
        return "new mode";
      case 'S':
        return "band + mode";
      case 'D':
        return "no spots";
      default:
        return "";
    }
  };
  f.push_back(rule);
  f.push_back(Letter(at(16, "Confirmed only (Y/N)"), &ConfigRecord::SpotConfirmedRule, "YN",
                     "Y: a country counts as had only when a contact is confirmed; N: worked is "
                     "enough."));
  static const char* kSpotBandNames[] = {"160 m", "80 m", "40 m", "30 m", "20 m", "17 m",
                                         "15 m",  "12 m", "10 m", "6 m",  "2 m"};
  // The slots run CW, SSB, CW, SSB down the bands: 20 m SSB has b = 5 and m = 2, so i = 2 * 4 + 1
  // = 9, on row 10. kSpotBandNames has eleven entries and is indexed by b - 1, so kSpotBands may
  // not exceed eleven without more names.
  for (int b = 1; b <= kSpotBands; ++b) {
    for (int m = 1; m <= 2; ++m) {
      size_t i = static_cast<size_t>(2 * (b - 1) + (m - 1));
      // Only the CW field carries the band's name; the SSB field's label is empty, and the editor
      // calls it "Spot alert" in help and messages. With CW before SSB in the table, Enter goes
      // across a row while Down stays in its column.
      Place place{kPageTnc, 5 + b, m == 1 ? kSpotBandNames[b - 1] : "", 56, m == 1 ? 66 : 72};
      SetupField a = Make(
          place, 1, "YN",
          "Y: spots on this band in this mode are listed; N: they are left out. The columns "
          "are CW and SSB.",
          [i](const SetupModel& s) { return s.config.SpotAlerts[i]; },
          [i](SetupModel& s, const std::string& t) -> std::string {
            if (t != "Y" && t != "N") return "Y or N";
            s.config.SpotAlerts[i] = t;
            return {};
          });
      f.push_back(a);
    }
  }
}

void AddFilesPage(std::vector<SetupField>& f) {
  // The label is empty and its wording comes from SetupPageTexts on the row above, so the path can
  // use 65 columns from column 3. Moving the field means moving that text as well.
  SetupField dir = Text(
      {kPageFiles, 5, "", 3, 3}, &ConfigRecord::DataDirectory, 65, 0,
      [](const SetupModel&, const std::string& t) { return CheckDataDirectory(t); },
      "Where the log files MARANTIX.DAT and MARANTIX.IX are kept: empty for "
      "the current directory, or a directory ending in \\ or / (LOGS/ or "
      "/home/op/log/). \\ is read as /.");
  // File names can depend on case, so the path is kept as typed.
  dir.upper = false;
  f.push_back(dir);
  SetupField prog = Text(
      {kPageFiles, 8, "", 3, 3}, &ConfigRecord::ExternalProgram, 30, 0,
      [](const SetupModel&, const std::string& t) -> std::string {
        // The field is only 30 wide, but FirstInvalidField passes the stored text through here at
        // its full length, so the length still has to be tested.
        return t.size() > 30 ? "at most 30 characters" : "";
      },
      "The program Alt-G starts, with its path (at most 30 characters). Leave empty "
      "for none.");
  prog.upper = false;
  f.push_back(prog);
}

// A host name of MARANTIX.INI; typed as it comes (host names are case-blind anyway).
SetupField HostField(const Place& p, std::string StationSettings::*m, bool may_be_empty,
                     const char* help) {
  // An empty host is refused for rigctld but accepted for the cluster node, where it means that
  // the TNC is used. The text goes to the station settings and not to the record.
  SetupField f = Make(
      p, 40, "", help, [m](const SetupModel& s) { return s.settings.*m; },
      [m, may_be_empty](SetupModel& s, const std::string& t) -> std::string {
        std::string msg = CheckSettingsHost(t, may_be_empty);
        if (msg.empty()) s.settings.*m = t;
        return msg;
      });
  f.upper = false;
  return f;
}

SetupField PortField(const Place& p, int StationSettings::*m, bool zero_allowed, const char* help) {
  return Make(
      p, 5, "0123456789", help, [m](const SetupModel& s) { return std::to_string(s.settings.*m); },
      [m, zero_allowed](SetupModel& s, const std::string& t) -> std::string {
        // As with the CI-V address, the check stores the number itself. Zero is allowed only for
        // the WSJT-X port, where it means that nothing is listened for.
        return CheckSettingsPort(t, zero_allowed, &(s.settings.*m));
      });
}

void AddNetworkPage(std::vector<SetupField>& f) {
  auto at = [](int row, const char* label) { return Place{kPageNetwork, row, label, 3, 30}; };
  f.push_back(HostField(at(5, "rigctld host"), &StationSettings::rigctld_host, false,
                        "The host where Hamlib's rigctld runs (radio family Y, \"Hamlib "
                        "rigctld\"): localhost when it runs on this machine, started as "
                        "rigctld -m MODEL -r /dev/ttyUSB0 &"));
  f.push_back(PortField(at(6, "rigctld port"), &StationSettings::rigctld_port, false,
                        "rigctld's TCP port: 4532 unless it was started with -t."));
  f.push_back(HostField(at(9, "Cluster node"), &StationSettings::cluster_host, true,
                        "A DX cluster node reached by telnet (dxc.example.net): the packet "
                        "window and the DX spots then come from it instead of the TNC, which "
                        "is not set up. Leave it empty to use the TNC."));
  f.push_back(PortField(at(10, "Cluster port"), &StationSettings::cluster_port, false,
                        "The node's telnet port (7300 for many nodes, 23 for plain telnet)."));
  // Takes a numeric address and not a host name: the keys are limited to digits and the point, and
  // fifteen columns hold the longest form, 255.255.255.255.
  f.push_back(Make(
      at(13, "WSJT-X UDP address"), 15, "0123456789.",
      "The address the logger listens on for contacts logged in WSJT-X or JTDX (their "
      "Settings, Reporting, UDP Server): 127.0.0.1 keeps it to this machine; 0.0.0.0 takes "
      "them from the whole network.",
      [](const SetupModel& s) { return s.settings.wsjtx_address; },
      [](SetupModel& s, const std::string& t) -> std::string {
        std::string msg = CheckSettingsAddress(t);
        if (msg.empty()) s.settings.wsjtx_address = t;
        return msg;
      }));
  f.push_back(PortField(at(14, "WSJT-X UDP port"), &StationSettings::wsjtx_port, true,
                        "The UDP Server port set in WSJT-X or JTDX (2237); 0 listens for none."));
}

// The order here is the order of the table: Step moves through a page in it, FirstOfPage puts the
// cursor on a page's first entry, and FirstInvalidField reports the earliest failure. Rows within
// one screen column should ascend, since StepInColumn takes the first further row it meets.
std::vector<SetupField> BuildFields() {
  std::vector<SetupField> f;
  AddStationPage(f);
  AddContactPage(f);
  AddEntryPage(f);
  AddScreenPage(f);
  AddPrinterPage(f);
  AddRadioPage(f);
  AddTncPage(f);
  AddNetworkPage(f);
  AddFilesPage(f);
  return f;
}

}  // namespace

// Built once on first use and not changed afterwards, so references to fields and indices into the
// table, such as the editor's current_, stay valid for the whole run.
const std::vector<SetupField>& SetupFields() {
  static const std::vector<SetupField> fields = BuildFields();
  return fields;
}

// The position in the array is the page number, so the titles have to stay in the order of the
// kPage constants. A number out of range gives an empty title.
const char* SetupPageTitle(int page) {
  static const char* kTitles[kPageCount] = {"Station", "Contact",   "Entry",   "Screen", "Printer",
                                            "Radio",   "TNC/Spots", "Network", "Files"};
  return page >= 0 && page < kPageCount ? kTitles[page] : "";
}

// Each entry is column, row and text. DrawPage clears rows 4 to 22 and writes these before the
// fields, so a text has to lie within those rows and keep off the cells of a field, which would
// overwrite it.
std::vector<SetupText> SetupPageTexts(int page) {
  switch (page) {
    case kPageStation:
      return {{3, 18, "UTC = local time + the hours above. East of Greenwich the logger reads the"},
              {3, 19, "stored value as -(value + 24): -(hours + 24) is stored for you, and the"},
              {3, 20, "hours are kept when the longitude changes side."}};
    case kPageContact:
      return {{46, 4, "Band frequencies (MHz)"},
              {3, 10, "Satellite frequencies (MHz)"},
              {3, 21, "Defaults for a new contact; the logger follows what you type in a run."}};
    case kPageTnc:
      return {{56, 4, "Spots wanted    CW    SSB"}};
    case kPageNetwork:
      return {{3, 4, "Radio family Y: Hamlib rigctld"},
              {3, 8, "DX cluster over telnet (instead of the TNC)"},
              {3, 12, "Contacts from WSJT-X and JTDX"},
              {3, 17, "Kept in MARANTIX.INI beside CONFIG.REC; see the README."}};
    case kPageFiles:
      return {{3, 4, "Data directory of MARANTIX.DAT and MARANTIX.IX (empty: current directory)"},
              {3, 7, "External program started by Alt-G (empty: none)"}};
    default:
      return {};
  }
}

// Calls the setter only when the trimmed text differs from what the getter shows; an empty return
// means accepted or unchanged. The early return matters where the text is only an approximation of
// the stored value, as with coordinates and the locator.
std::string ApplyField(const SetupField& field, SetupModel& model, const std::string& text) {
  std::string t = Trim(text);
  std::string stored = field.get(model);
  if (t == stored) return {};
  // A power stored as 100 with a padding blank and left as 100 ends here, so its bytes stay the
  // same. When the stored form is itself refused, as "Y " is by a switch, the trimmed text is
  // stored below instead.
  if (t == Trim(stored)) {  // only blanks differ: keep a stored value that passes as it is
    SetupModel copy = model;
    if (field.set(copy, stored).empty()) return {};
  }
  // The copy replaces the model only on success, so a setter that changes several values, such as
  // the locator's, takes effect as a whole or not at all.
  SetupModel changed = model;
  std::string msg = field.set(changed, t);
  if (msg.empty()) model = std::move(changed);
  return msg;
}

std::optional<std::pair<size_t, std::string>> FirstInvalidField(const SetupModel& model) {
  const auto& fields = SetupFields();
  // Each field gets a fresh copy, because setters store as they check: the locator's would move
  // the position to the centre of its square, and the fields after it would see that. The index
  // returned is one into SetupFields, which the editor uses to go to the field.
  for (size_t i = 0; i < fields.size(); ++i) {
    SetupModel copy = model;
    // As stored, untrimmed: "Y " is not the switch "Y".
    std::string msg = fields[i].set(copy, fields[i].get(model));
    if (!msg.empty()) return std::make_pair(i, msg);
  }
  return std::nullopt;
}

// Undoes the form stored east of Greenwich: -23 gives -(-23 + 24) = -1, and -29 gives 5. With any
// side but E the stored number is the hours.
int HoursToUtc(const ConfigRecord& config) {
  return East(config) ? -(config.UtcOffset + 24) : config.UtcOffset;
}

// Doubles as the test for a valid family: the family field's setter refuses a letter whose result
// here is empty. PickFamily lists A to Y through it, so each of those letters needs a text.
std::string RadioFamilyKind(char letter) {
  // Sixteen entries for the letters D to S in order, picked by letter - 'D': F gives index 2 and
  // so 04.
  static const char* kAddresses[] = {"1E", "1C", "04", "20", "10", "12", "22", "14",
                                     "16", "24", "1A", "08", "2C", "26", "2A", "28"};
  if (letter == 'A') return "single-byte family";
  if (letter == 'B') return "uncontrolled (no computer control)";
  if (letter == 'C') return "text-command family (IF; FA MD AI)";
  if (letter >= 'D' && letter <= 'S')
    return std::string("addressed-frame family, address ") + kAddresses[letter - 'D'];
  if (letter == 'T' || letter == 'U') return "status-block family (13-byte status)";
  if (letter == 'V' || letter == 'W') return "echo-handshake family";
  if (letter == 'X') return "short-status family (24-byte status)";
  if (letter == 'Y') return "Hamlib rigctld (TCP, Network page)";
  return {};
}

}  // namespace mx
