/*
 * Translates between a radio's bytes and two neutral values, an 11-digit frequency in hertz and a
 * one-byte mode code. KindOf reduces the family letter to a kind, and nearly every other
 * family-level function switches on that kind. In a reading, ReadRequestsOf supplies the request,
 * then FrequencyDigitsOfReply and ModeCodeOfReply pick fixed byte positions out of the answer;
 * setting runs the other way through the frame builders. Failure is an empty string or nullopt.
 * Replies must be checked for length before At indexes them, and digits for form before Bcd packs
 * them.
 */
#include "radio/radio_family.h"

#include <algorithm>
#include <cstdio>

namespace mx {

namespace {

// Radio addresses of D..S, in letter order.
constexpr uint8_t kAddresses[16] = {0x1E, 0x1C, 0x04, 0x20, 0x10, 0x12, 0x22, 0x14,
                                    0x16, 0x24, 0x1A, 0x08, 0x2C, 0x26, 0x2A, 0x28};
constexpr uint8_t kController = kCivController;
constexpr uint8_t kCivEnd = 0xFD;

// Built from a range, not from a C string, so the 0x00 bytes that many frames start with are kept.
std::string Bytes(std::initializer_list<uint8_t> bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// The cast matters: where char is signed, a raw 0xFE would compare as a negative number. There is
// no bounds check, so n must lie in 1..s.size(); callers test the size first.
uint8_t At(std::string_view s, size_t n) {
  return static_cast<uint8_t>(s[n - 1]);
}  // 1-based

// BCD byte of digits i (high nibble) and j (low nibble), 1-based.
char Bcd(std::string_view d, size_t i, size_t j) {
  // Digits '7' and '4' give 0x74. Any other character would spill into the neighbouring nibble, so
  // the frame builders run IsDecimalDigits before they get here.
  return static_cast<char>(((d[i - 1] - '0') << 4) | (d[j - 1] - '0'));
}

// Reads a BCD byte back as text: 0x74 becomes "74". A nibble above 9 comes out as a letter, which
// Eleven later rejects, so bad BCD needs no test of its own.
std::string Hex2(uint8_t b) {
  char buf[3];
  std::snprintf(buf, sizeof buf, "%02X", b);
  return buf;
}

// A value 0..99 as two decimal digits; larger values give their full decimal text, which
// then fails the digit-count rule or yields a frequency outside every band.
std::string Dec2(uint8_t b) {
  std::string s = std::to_string(b);
  return b < 10 ? "0" + s : s;
}

// Only the first 11 characters count, and they must all be digits.
std::optional<std::string> Eleven(const std::string& text) {
  if (text.size() < 11) return std::nullopt;
  std::string d = text.substr(0, 11);
  if (!IsDecimalDigits(d, 11)) return std::nullopt;
  return d;
}

// The frequency is a 24-bit binary number in units of 10 Hz, highest byte first. It is cut from
// the reply's hex text: bytes 2 to 4 with the variant, bytes 6 to 8 without.
std::optional<std::string> StatusTDigits(bool variant, std::string_view reply) {
  std::string hex;
  for (char c : reply) hex += Hex2(static_cast<uint8_t>(c));
  size_t pos = variant ? 3 : 11;
  if (hex.size() < pos + 5) return std::nullopt;  // "BAD DATA"
  unsigned long value = std::stoul(hex.substr(pos - 1, 6), nullptr, 16);
  std::string text = std::to_string(value);
  // Zeros in front and one behind bring the text to 11 digits in hertz. Bytes 15 79 A8 are
  // 1407400, giving "000" + "1407400" + "0" = 00014074000. A value below 100000 leaves fewer than
  // 11 characters and fails in Eleven.
  return Eleven((value >= 1000000 ? "000" : "0000") + text + "0");
}

// Hamlib's mode names; a family Y mode code is the index + 1.
constexpr const char* kHamlibModes[] = {"LSB",    "USB",   "CW",   "CWR",   "AM",
                                        "FM",     "WFM",   "RTTY", "RTTYR", "PKTLSB",
                                        "PKTUSB", "PKTFM", "FMN",  "AMS",   "DSB"};

// Without a newline the whole reply counts as the line, so a caller that needs a finished line
// must look for the newline itself.
std::string_view FirstLine(std::string_view reply) {
  std::string_view line = reply.substr(0, reply.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

std::optional<std::string> RigctldFrequencyDigits(std::string_view reply) {
  std::string_view line = FirstLine(reply);
  std::string_view whole = line.substr(0, line.find('.'));
  // The length test also protects the padding below, where 11 - whole.size() is unsigned and would
  // wrap.
  if (whole.empty() || whole.size() > 11 || !IsDecimalDigits(whole, whole.size()))
    return std::nullopt;
  if (whole.size() < line.size()) {  // a fraction of a hertz is dropped, if it is one
    std::string_view fraction = line.substr(whole.size() + 1);
    if (!IsDecimalDigits(fraction, fraction.size())) return std::nullopt;
  }
  return std::string(11 - whole.size(), '0') + std::string(whole);
}

std::optional<uint8_t> RigctldModeCode(std::string_view reply) {
  std::string_view name = FirstLine(reply);
  for (size_t i = 0; i < std::size(kHamlibModes); ++i)
    if (name == kHamlibModes[i]) return static_cast<uint8_t>(i + 1);
  return std::nullopt;
}

std::string RigctldFrequencyCommand(std::string_view d) {
  if (!IsDecimalDigits(d, 11)) return "";
  // With all zeros find_first_not_of gives npos, and the minimum keeps the last digit, so the
  // command is "F 0" and never an "F" without a number.
  size_t b = std::min(d.find_first_not_of('0'), d.size() - 1);
  return "F " + std::string(d.substr(b)) + "\n";
}

std::string RigctldModeCommand(uint8_t code) {
  if (code < 1 || code > std::size(kHamlibModes)) return "";
  return std::string("M ") + kHamlibModes[code - 1] + " 0\n";  // passband 0: the radio's own
}

std::optional<bool> RigctldResult(std::string_view reply) {
  std::string_view line = FirstLine(reply);
  if (line.substr(0, 5) != "RPRT ") return std::nullopt;
  // Anything other than exactly "0" after the prefix counts as an error, including an empty rest.
  return line.substr(5) == "0";
}

bool RigctldAnswerComplete(std::string_view reply, int lines) {
  // The newline is required first because a partly received "RPRT 0" would otherwise be judged
  // early, and its remaining bytes would be left for the next exchange.
  if (reply.find('\n') != std::string_view::npos && RigctldResult(reply)) return true;
  return std::count(reply.begin(), reply.end(), '\n') >= lines;
}

bool IsDecimalDigits(std::string_view s, size_t n) {
  return s.size() == n &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

RadioKind KindOf(char family) {
  // D..S share one kind and differ only in the address, so the range is tested ahead of the single
  // letters.
  if (family >= 'D' && family <= 'S') return RadioKind::kAddressed;
  switch (family) {
    case 'A':
      return RadioKind::kSingleByte;
    case 'B':
      return RadioKind::kUncontrolled;
    case 'C':
      return RadioKind::kText;
    case 'T':
      return RadioKind::kStatusT;
    case 'U':
      return RadioKind::kStatusU;
    case 'V':
      return RadioKind::kEchoV;
    case 'W':
      return RadioKind::kEchoW;
    case 'X':
      return RadioKind::kShortStatus;
    case 'Y':
      return RadioKind::kRigctld;
    default:
      return RadioKind::kNone;
  }
}

uint8_t RadioAddress(char family) {
  return (family >= 'D' && family <= 'S') ? kAddresses[family - 'D'] : 0;
}

uint8_t EndOfReplyByte(char family, uint8_t configured) {
  switch (KindOf(family)) {
    case RadioKind::kSingleByte:
    case RadioKind::kStatusT:
    case RadioKind::kStatusU:
    case RadioKind::kShortStatus:
      return 0xFE;
    default:
      return configured;
  }
}

size_t ReplyLengthLimit(char family) {
  switch (KindOf(family)) {
    case RadioKind::kSingleByte:
      return 9;
    case RadioKind::kStatusT:
    case RadioKind::kStatusU:
      return 13;
    case RadioKind::kShortStatus:
      return 24;
    default:
      return 255;
  }
}

ReadRequests ReadRequestsOf(char family, bool variant) {
  uint8_t a = RadioAddress(family);
  switch (KindOf(family)) {
    case RadioKind::kSingleByte:
      return {Bytes({0x5C}), ""};
    case RadioKind::kText:
      return {"IF;", ""};
    case RadioKind::kAddressed:
      return CivReadRequests(a);
    case RadioKind::kStatusT:
    case RadioKind::kStatusU:
      // The variant flag changes which request goes out, and for T also where the fields lie in
      // the reply. The same flag must therefore go to FrequencyDigitsOfReply and ModeCodeOfReply.
      return {Bytes({0x00, 0x00, 0x00, static_cast<uint8_t>(variant ? 0x02 : 0x00), 0x10}), ""};
    case RadioKind::kShortStatus:
      return {Bytes({0x00, 0x00, 0x00, 0x00, 0x10}), ""};
    default:
      return {};
  }
}

std::optional<std::string> FrequencyDigitsOfReply(char family, bool variant,
                                                  std::string_view reply) {
  switch (KindOf(family)) {
    case RadioKind::kSingleByte: {
      if (reply.size() < 7) return std::nullopt;
      std::string d = "000";
      for (size_t i = 1; i <= 7; ++i) {
        uint8_t v = At(reply, i);
        // One digit per byte, as a value and not as ASCII. The '?' keeps the length right while
        // making Eleven refuse the whole reading.
        d += v <= 9 ? static_cast<char>('0' + v) : '?';
      }
      return Eleven(d + "0");
    }
    case RadioKind::kText:
      if (reply.size() < 13) return std::nullopt;
      // Skips the two letters "IF"; the 11 digits follow as plain text.
      return Eleven(std::string(reply.substr(2, 11)));
    case RadioKind::kAddressed: {
      size_t n = CivFrequencyBytes(reply);
      // The size test that follows then asks for at least 9 bytes: 5 of header and 4 of frequency.
      if (n == 0) n = 4;  // an older radio's reply without its end byte
      if (reply.size() < 5 + n) return std::nullopt;
      std::string pairs;
      // The lowest pair comes first on the wire, so the bytes are read backwards. Data 00 40 07 14
      // 00 gives "0014074000", and one leading zero makes it 00014074000; with 4 bytes three zeros
      // are needed.
      for (size_t i = 5 + n; i >= 6; --i) pairs += Hex2(At(reply, i));
      return Eleven(std::string(11 - 2 * n, '0') + pairs);
    }
    case RadioKind::kStatusU: {
      if (reply.size() < 9) return std::nullopt;
      std::string pairs;
      // Also lowest pair first, but in units of 10 Hz: 00 74 40 01 gives "01407400", then "00" in
      // front and "0" behind.
      for (size_t i = 9; i >= 6; --i) pairs += Hex2(At(reply, i));
      return Eleven("00" + pairs + "0");
    }
    case RadioKind::kStatusT:
      return StatusTDigits(variant, reply);
    case RadioKind::kRigctld:
      return RigctldFrequencyDigits(reply);
    case RadioKind::kEchoV:
    case RadioKind::kEchoW: {
      if (reply.size() < 5) return std::nullopt;
      std::string d = "00";
      // These bytes are binary values 0..99, highest first, not BCD: 1, 40, 74, 0 gives
      // "01407400", in units of 10 Hz.
      for (size_t i = 2; i <= 5; ++i) d += Dec2(At(reply, i));
      return Eleven(d + "0");
    }
    case RadioKind::kShortStatus: {
      if (reply.size() < 5) return std::nullopt;
      std::string d = "000";
      // Three binary values, highest first, in units of 100 Hz: 14, 7, 40 gives "140740", hence
      // the two zeros behind.
      for (size_t i = 3; i <= 5; ++i) d += Dec2(At(reply, i));
      return Eleven(d + "00");
    }
    default:
      return std::nullopt;
  }
}

std::optional<uint8_t> ModeCodeOfReply(char family, bool variant, std::string_view reply,
                                       std::string_view mode_reply) {
  size_t n = 0;
  std::string_view from = reply;
  switch (KindOf(family)) {
    case RadioKind::kSingleByte:
      n = 8;
      break;
    case RadioKind::kText:
      n = 30;
      break;
    case RadioKind::kAddressed:
      // Byte 6 is the first data byte after the command byte of the second reply; the frequency
      // reply holds no mode.
      n = 6, from = mode_reply;
      break;
    case RadioKind::kStatusT:
      n = variant ? 8 : 12;
      break;
    case RadioKind::kStatusU:
      n = 10;
      break;
    case RadioKind::kEchoV:
      n = 80;
      break;
    case RadioKind::kEchoW:
      n = 143;
      break;
    case RadioKind::kShortStatus:
      n = 23;
      break;
    case RadioKind::kRigctld:
      return RigctldModeCode(mode_reply);
    default:
      return std::nullopt;
  }
  if (from.size() < n) return std::nullopt;
  return At(from, n);
}

std::string FrequencyFrameOf(char family, std::string_view d) {
  if (!IsDecimalDigits(d, 11)) return "";
  uint8_t a = RadioAddress(family);
  switch (KindOf(family)) {
    case RadioKind::kSingleByte:
      // Below 10 MHz there is one megahertz digit, which leaves room for a 100 Hz digit:
      // 00007074500 gives "7W0745@", while 00014074000 gives "14W074@". Both are seven characters,
      // and lower digits are dropped.
      if (d[3] == '0') return std::string(d.substr(4, 1)) + "W" + std::string(d.substr(5, 4)) + "@";
      return std::string(d.substr(3, 2)) + "W" + std::string(d.substr(5, 3)) + "@";
    case RadioKind::kText:
      return "FA" + std::string(d) + ";";
    case RadioKind::kAddressed:
      return CivFrequencySetFrame(a, d, 5);
    case RadioKind::kStatusT:
    case RadioKind::kStatusU:
      // 00014074000 becomes 00 74 40 01 0A. The last digit is not sent, so the step is 10 Hz, and
      // the first two are left out as well.
      return {Bcd(d, 9, 10), Bcd(d, 7, 8), Bcd(d, 5, 6), Bcd(d, 3, 4), 0x0A};
    default:
      return "";
  }
}

std::string VwFrequencyFrame(std::string_view d) {
  if (!IsDecimalDigits(d, 11)) return "";
  return {Bcd(d, 9, 10), Bcd(d, 7, 8), Bcd(d, 5, 6), Bcd(d, 3, 4), 0x08};
}

std::string ModeFrameOf(char family, uint8_t code) {
  switch (KindOf(family)) {
    case RadioKind::kSingleByte:
      return std::string(1, static_cast<char>(code));
    case RadioKind::kText:
      // The code is itself the ASCII character to send, matching ModeCodeOfReply, which returns
      // byte 30 of the text unconverted.
      return "MD" + std::string(1, static_cast<char>(code)) + ";";
    case RadioKind::kAddressed:
      return CivModeSetFrame(RadioAddress(family), code);
    case RadioKind::kStatusT:
    case RadioKind::kStatusU:
    case RadioKind::kShortStatus:
      return Bytes({0x00, 0x00, 0x00, code, 0x0C});
    default:
      return "";
  }
}

CivFrameKind CivFrameKindOf(std::string_view f, uint8_t radio) {
  // Five bytes is the least that holds FE FE, both addresses and FD; the size test must come first
  // because the others index into the frame.
  if (f.size() < 5 || At(f, 1) != 0xFE || At(f, 2) != 0xFE || At(f, f.size()) != kCivEnd)
    return CivFrameKind::kOther;
  if (At(f, 3) == radio && At(f, 4) == kController) return CivFrameKind::kEcho;
  if (At(f, 3) == kController && At(f, 4) == radio) return CivFrameKind::kReply;
  return CivFrameKind::kOther;
}

ReadRequests CivReadRequests(uint8_t radio) {
  return {Bytes({0xFE, 0xFE, radio, kController, 0x03, kCivEnd}),
          Bytes({0xFE, 0xFE, radio, kController, 0x04, kCivEnd})};
}

std::string CivFrequencySetFrame(uint8_t radio, std::string_view d, size_t freq_bytes) {
  if (!IsDecimalDigits(d, 11) || (freq_bytes != 4 && freq_bytes != 5)) return "";
  std::string f = Bytes({0xFE, 0xFE, radio, kController, 0x05});
  // 00014074000 gives 00 40 07 14, and 00 as the fifth byte. Four bytes stop at the tens of
  // megahertz, so they can only express frequencies below 100 MHz.
  f += {Bcd(d, 10, 11), Bcd(d, 8, 9), Bcd(d, 6, 7), Bcd(d, 4, 5)};
  if (freq_bytes == 5) f += Bcd(d, 2, 3);
  return f + static_cast<char>(kCivEnd);
}

std::string CivModeSetFrame(uint8_t radio, uint8_t code) {
  return Bytes({0xFE, 0xFE, radio, kController, 0x06, code, kCivEnd});
}

std::optional<bool> CivAcknowledgement(std::string_view f) {
  // Addresses are not looked at here; CivFrameKindOf is what tells the radio's answer from an
  // echo.
  if (f.size() != 6 || At(f, 6) != kCivEnd) return std::nullopt;
  if (At(f, 5) == 0xFB) return true;
  if (At(f, 5) == 0xFA) return false;
  return std::nullopt;
}

size_t CivFrequencyBytes(std::string_view reply) {
  // Lengths decide the rest: 5 header bytes, the frequency and FD make 11 or 10.
  if (reply.size() < 6 || (At(reply, 5) != 0x03 && At(reply, 5) != 0x00)) return 0;
  if (reply.size() == 11 && At(reply, 11) == kCivEnd) return 5;
  if (reply.size() == 10 && At(reply, 10) == kCivEnd) return 4;
  return 0;
}

std::string VwModeFrame(uint8_t code) {
  // The final 0A marks a mode here, whereas in the T and U frames of FrequencyFrameOf it marks a
  // frequency; the two sets of command bytes must not be mixed.
  return Bytes({0x00, 0x00, 0x00, code, 0x0A});
}
std::string VwOpenFrame() {
  return Bytes({0x00, 0x00, 0x00, 0x00, 0x00});
}
std::string VwCloseFrame() {
  return Bytes({0x00, 0x00, 0x00, 0x00, 0x0B});
}
std::string VwResyncFrame(char family) {
  // For W this is byte for byte the same frame as VwOpenFrame.
  return Bytes({0x00, 0x00, 0x00, static_cast<uint8_t>(family == 'V' ? 0x01 : 0x00), 0x00});
}

}  // namespace mx
