// The kinds of field the set-up table is made of: one-letter switches, byte switches shown as
// Y/N, raw characters, whole numbers in a range, baud rates, hexadecimal addresses and
// length-prefixed texts. Each builds a SetupField whose setter checks the operator's text as
// the logger will read the value and stores it only when it passes. Used by setup_fields.cc.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/config_validation.h"
#include "setup/setup_fields.h"

namespace mx::setup_kinds {

using Getter = std::function<std::string(const SetupModel&)>;
using Setter = std::function<std::string(SetupModel&, const std::string&)>;

inline std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

inline std::string Padded(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

// Where a field sits and what it says.
struct Place {
  int page, row;
  const char* label;
  int label_col = 3, field_col = 34;
};

inline SetupField Make(const Place& p, int width, std::string allowed, const char* help, Getter get,
                       Setter set) {
  SetupField f;
  f.page = p.page;
  f.row = p.row;
  f.label = p.label;
  f.label_col = p.label_col;
  f.field_col = p.field_col;
  f.width = width;
  f.allowed = std::move(allowed);
  f.help = help;
  f.get = std::move(get);
  f.set = std::move(set);
  return f;
}

// A one-character text that must be one of the letters in `choices` ("YN", "MDY").
inline SetupField Letter(const Place& p, std::string ConfigRecord::*m, const char* choices,
                         const char* help) {
  std::string list;
  for (const char* c = choices; *c; ++c) list += std::string(list.empty() ? "" : " or ") + *c;
  std::string message = list;
  return Make(
      p, 1, choices, help, [m](const SetupModel& s) { return s.config.*m; },
      [m, choices, message](SetupModel& s, const std::string& t) -> std::string {
        if (t.size() != 1 || std::string(choices).find(t[0]) == std::string::npos) return message;
        s.config.*m = t;
        return {};
      });
}

// A byte that is on when non-zero, shown as Y or N (or the other way round when inverted).
inline SetupField ByteSwitch(const Place& p, uint8_t ConfigRecord::*m, bool inverted,
                             const char* help) {
  return Make(
      p, 1, "YN", help,
      [m, inverted](const SetupModel& s) { return (s.config.*m != 0) != inverted ? "Y" : "N"; },
      [m, inverted](SetupModel& s, const std::string& t) -> std::string {
        if (t != "Y" && t != "N") return "Y or N";
        s.config.*m = ((t == "Y") != inverted) ? 1 : 0;
        return {};
      });
}

// A one-character field stored as a raw character (PrinterPort, SpotRule).
inline SetupField CharChoice(const Place& p, uint8_t ConfigRecord::*m, const char* choices,
                             const char* message, const char* help) {
  return Make(
      p, 1, choices, help,
      [m](const SetupModel& s) {
        uint8_t c = s.config.*m;
        return c >= 32 && c < 127 ? std::string(1, static_cast<char>(c)) : std::string();
      },
      [m, choices, message](SetupModel& s, const std::string& t) -> std::string {
        if (t.size() != 1 || std::string(choices).find(t[0]) == std::string::npos) return message;
        s.config.*m = static_cast<uint8_t>(t[0]);
        return {};
      });
}

template <class T>
SetupField Number(const Place& p, T ConfigRecord::*m, long lo, long hi, const char* help) {
  int width = static_cast<int>(std::max(std::to_string(hi).size(), std::to_string(lo).size()));
  return Make(
      p, width, lo < 0 ? "-0123456789" : "0123456789", help,
      [m](const SetupModel& s) { return std::to_string(s.config.*m); },
      [m, lo, hi](SetupModel& s, const std::string& t) -> std::string {
        long v = 0;
        std::string msg = CheckWholeNumber(t, lo, hi, &v);
        if (msg.empty()) s.config.*m = static_cast<T>(v);
        return msg;
      });
}

// A baud rate the UART divisor (115200 / rate) gives exactly, and that fits 16 bits.
template <class T>
SetupField Baud(const Place& p, T ConfigRecord::*m, const char* help) {
  return Make(
      p, 5, "0123456789", help, [m](const SetupModel& s) { return std::to_string(s.config.*m); },
      [m](SetupModel& s, const std::string& t) -> std::string {
        long v = 0;
        const std::string msg = "a rate: 300 600 1200 2400 4800 9600 19200 38400 57600";
        if (!CheckWholeNumber(t, 300, 57600, &v).empty() || 115200 % v != 0) return msg;
        s.config.*m = static_cast<T>(v);
        return {};
      });
}

template <class T>
SetupField Hex(const Place& p, T ConfigRecord::*m, const char* help) {
  return Make(
      p, 4, "0123456789ABCDEF", help,
      [m](const SetupModel& s) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(s.config.*m));
        return std::string(buf);
      },
      [m](SetupModel& s, const std::string& t) -> std::string {
        char* end = nullptr;
        unsigned long v = t.empty() ? 0 : std::strtoul(t.c_str(), &end, 16);
        if (t.empty() || end != t.c_str() + t.size() || v > 0xFFFF)
          return "a hexadecimal address, 0 to FFFF";
        s.config.*m = static_cast<T>(v);
        return {};
      });
}

// A length-prefixed text checked by check (which returns "" when usable), stored padded to
// pad characters (0: as typed).
inline SetupField Text(const Place& p, std::string ConfigRecord::*m, int width, size_t pad,
                       std::function<std::string(const SetupModel&, const std::string&)> check,
                       const char* help) {
  SetupField f = Make(
      p, width, "", help, [m](const SetupModel& s) { return s.config.*m; },
      [m, pad, check](SetupModel& s, const std::string& t) -> std::string {
        std::string msg = check(s, t);
        if (msg.empty()) s.config.*m = pad ? Padded(t, pad) : t;
        return msg;
      });
  return f;
}

}  // namespace mx::setup_kinds
