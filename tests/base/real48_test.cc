/*
 * Checks the conversion between double and the six-byte real in both directions, first against
 * known bytes and then by round trips.
 */
#include "base/real48.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mx {
namespace {

struct Real48Case {
  double value;
  Real48Bytes bytes;
};

TEST(Real48, KnownEncodings) {
  // For 180 = 1.40625 * 2^7 the first byte is 129 + 7 = 0x88, and the last is 0.40625 * 128 =
  // 0x34. Its top bit is the sign.
  const Real48Case cases[] = {
      {180.0, {0x88, 0x00, 0x00, 0x00, 0x00, 0x34}},
      {0.1, {0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}},
      {0.0, {0, 0, 0, 0, 0, 0}},
      {1.0, {0x81, 0, 0, 0, 0, 0}},
      {-1.0, {0x81, 0, 0, 0, 0, 0x80}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeReal48(c.value), c.bytes) << c.value;
    EXPECT_NEAR(DecodeReal48(c.bytes), c.value, 1e-11) << c.value;
  }
}

TEST(Real48, ZeroExponentIsZeroWhateverTheMantissa) {
  Real48Bytes b = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(DecodeReal48(b), 0.0);
}

TEST(Real48, RoundTripsCoordinates) {
  for (double v : {41.714775, -72.727260, 179.999, 0.0001, 89.5, -33.9}) {
    double back = DecodeReal48(EncodeReal48(v));
    EXPECT_NEAR(back, v, std::fabs(v) * 1e-11) << v;
  }
}

}  // namespace
}  // namespace mx
