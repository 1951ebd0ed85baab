/*
 * Converts doubles to and from the six-byte form by splitting off a power of two: 10.0 = 1.25 *
 * 2^3 is stored with exponent byte 132 and fraction 0.25 * 2^39.
 */
#include "base/real48.h"

#include <cmath>

namespace mx {

double DecodeReal48(std::span<const uint8_t, 6> b) {
  if (b[0] == 0) return 0.0;
  uint64_t f = 0;
  for (int i = 4; i >= 1; --i) f = (f << 8) | b[i];
  f |= static_cast<uint64_t>(b[5] & 0x7F) << 32;
  double value = std::ldexp(1.0 + std::ldexp(static_cast<double>(f), -39), b[0] - 129);
  return (b[5] & 0x80) ? -value : value;
}

Real48Bytes EncodeReal48(double value) {
  Real48Bytes out{};
  // NaN and the infinities are stored as 0, not saturated.
  if (value == 0.0 || !std::isfinite(value)) return out;
  bool negative = value < 0;
  int exp = 0;
  double m = std::frexp(std::fabs(value), &exp);  // m in [0.5, 1)
  // value = (2m) * 2^(exp-1); mantissa 1.f = 2m
  uint64_t f = static_cast<uint64_t>(std::llround(std::ldexp(2.0 * m - 1.0, 39)));
  int e = exp - 1 + 129;
  // This must precede the range checks: a carry can lift e from 0 to 1, which can be stored, or
  // from 255 to 256, which saturates.
  if (f >> 39) {  // rounding carried into the hidden bit
    f = 0;
    ++e;
  }
  if (e <= 0) return out;
  if (e > 255) {
    e = 255;
    f = (uint64_t{1} << 39) - 1;
  }
  out[0] = static_cast<uint8_t>(e);
  for (int i = 1; i <= 4; ++i) out[i] = static_cast<uint8_t>(f >> (8 * (i - 1)));
  out[5] = static_cast<uint8_t>((f >> 32) & 0x7F) | (negative ? 0x80 : 0);
  return out;
}

}  // namespace mx
