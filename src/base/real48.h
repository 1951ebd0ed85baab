// The 6-byte floating-point format of the stored coordinates:
// byte 0 biased exponent (0 means the value 0), bytes 1..5 the mantissa least significant
// byte first with the sign in bit 7 of byte 5; value = (-1)^s * 2^(e-129) * (1 + f/2^39).
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace mx {

using Real48Bytes = std::array<uint8_t, 6>;

double DecodeReal48(std::span<const uint8_t, 6> bytes);
// Rounds to the nearest representable value; magnitudes beyond the format saturate,
// values too small for it become 0.
Real48Bytes EncodeReal48(double value);

}  // namespace mx
