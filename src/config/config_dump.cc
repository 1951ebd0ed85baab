/*
 * Prints a configuration record as readable text by walking the shared field list with a visitor
 * that formats instead of decoding. Its typed methods turn their value into a string and hand it
 * to one line writer, which appends to a single stream, so the output follows the file's field
 * order.
 */
#include "config/config_dump.h"

#include <cstdio>
#include <sstream>

#include "config/config_fields.h"

namespace mx {
namespace {

// Shows a text with its length and any character outside printable ASCII as \xNN.
std::string Quote(const std::string& s) {
  std::string out = "\"";
  // Reading as unsigned char keeps bytes above 127 positive, so 0xE9 prints as \xE9. Quotes and
  // backslashes are escaped too, a quote as \x22, so a bare quote can only be the closing one.
  for (unsigned char ch : s) {
    if (ch >= 32 && ch < 127 && ch != '"' && ch != '\\') {
      out.push_back(static_cast<char>(ch));
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", ch);
      out += buf;
    }
  }
  return out + "\"";
}

struct Dumper {
  std::ostringstream os;
  void Line(const char* name, size_t off, const std::string& value) {
    char head[64];
    std::snprintf(head, sizeof head, "%3zu %-20s = ", off, name);
    os << head << value << "\n";
  }
  void Real(const char* n, size_t off, const double& v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    Line(n, off, buf);
  }
  void Text(const char* n, size_t off, size_t, const std::string& v) { Line(n, off, Quote(v)); }
  void U8(const char* n, size_t off, const uint8_t& v) { Line(n, off, std::to_string(v)); }
  void I8(const char* n, size_t off, const int8_t& v) { Line(n, off, std::to_string(v)); }
  void U16(const char* n, size_t off, const uint16_t& v) { Line(n, off, std::to_string(v)); }
  void I16(const char* n, size_t off, const int16_t& v) { Line(n, off, std::to_string(v)); }
  void Char(const char* n, size_t off, const uint8_t& v) {
    Line(n, off, Quote(std::string(1, static_cast<char>(v))));
  }
};

}  // namespace

std::string DumpConfig(const ConfigRecord& config) {
  Dumper d;
  // The record is const here, which is why the visitor methods take const references.
  VisitConfigFields(config, d);
  return d.os.str();
}

}  // namespace mx
