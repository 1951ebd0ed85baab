// Little-endian integers and length-prefixed texts inside fixed-layout records, and the
// blank-padded texts of their fields.
// Every accessor checks the offset against the buffer; a bad offset is a programmer error
// (the layouts are constants), so it asserts rather than returning a status.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace mx {

inline uint8_t GetU8(std::span<const uint8_t> b, size_t off) {
  assert(off < b.size());
  return b[off];
}
inline uint16_t GetU16(std::span<const uint8_t> b, size_t off) {
  assert(off + 2 <= b.size());
  return static_cast<uint16_t>(b[off] | (b[off + 1] << 8));
}
inline int16_t GetI16(std::span<const uint8_t> b, size_t off) {
  return static_cast<int16_t>(GetU16(b, off));
}
inline uint32_t GetU32(std::span<const uint8_t> b, size_t off) {
  assert(off + 4 <= b.size());
  return static_cast<uint32_t>(b[off]) | (static_cast<uint32_t>(b[off + 1]) << 8) |
         (static_cast<uint32_t>(b[off + 2]) << 16) | (static_cast<uint32_t>(b[off + 3]) << 24);
}
inline int32_t GetI32(std::span<const uint8_t> b, size_t off) {
  return static_cast<int32_t>(GetU32(b, off));
}
inline void PutU8(std::span<uint8_t> b, size_t off, uint8_t v) {
  assert(off < b.size());
  b[off] = v;
}
inline void PutU16(std::span<uint8_t> b, size_t off, uint16_t v) {
  assert(off + 2 <= b.size());
  b[off] = static_cast<uint8_t>(v);
  b[off + 1] = static_cast<uint8_t>(v >> 8);
}
inline void PutI16(std::span<uint8_t> b, size_t off, int16_t v) {
  PutU16(b, off, static_cast<uint16_t>(v));
}
inline void PutU32(std::span<uint8_t> b, size_t off, uint32_t v) {
  assert(off + 4 <= b.size());
  for (int i = 0; i < 4; ++i) b[off + i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void PutI32(std::span<uint8_t> b, size_t off, int32_t v) {
  PutU32(b, off, static_cast<uint32_t>(v));
}

// Text n: one length byte then n character bytes. Reading clamps the length to n, so a
// damaged length byte can never read past the field.
inline std::string GetText(std::span<const uint8_t> b, size_t off, size_t n) {
  assert(off + 1 + n <= b.size());
  size_t len = b[off];
  if (len > n) len = n;
  return std::string(reinterpret_cast<const char*>(b.data() + off + 1), len);
}
// Writes text cut to n characters; the unused bytes after it are left as they are.
inline void PutText(std::span<uint8_t> b, size_t off, size_t n, std::string_view text) {
  assert(off + 1 + n <= b.size());
  size_t len = text.size() < n ? text.size() : n;
  b[off] = static_cast<uint8_t>(len);
  for (size_t i = 0; i < len; ++i) b[off + 1 + i] = static_cast<uint8_t>(text[i]);
}
// Writes text cut or blank-padded to exactly n characters (the entry screen's form).
inline void PutPaddedText(std::span<uint8_t> b, size_t off, size_t n, std::string_view text) {
  std::string padded(text.substr(0, n));
  padded.resize(n, ' ');
  PutText(b, off, n, padded);
}

// Pads or cuts a text to width w.
inline std::string PadRight(std::string_view text, size_t w) {
  std::string s(text.substr(0, w));
  s.resize(w, ' ');
  return s;
}
// Text with trailing blanks removed; whether a text is all blanks.
inline std::string TrimRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}
inline bool IsBlank(std::string_view s) {
  return s.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace mx
