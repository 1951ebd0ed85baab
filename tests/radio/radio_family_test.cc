/*
 * Checks the functions that turn a family letter into bytes and bytes back into values, without a
 * port or a station. Requests and setting frames are compared byte for byte, and replies are
 * decoded to an eleven-digit frequency in hertz or to a mode code. Malformed input has a fixed
 * outcome: decoders return nullopt and frame builders an empty string. The reply end bytes, length
 * limits and time limits that bound a reading are covered at the end.
 */
#include "radio/radio_family.h"

#include <gtest/gtest.h>

#include "radio/radio_control.h"
#include "radio_peer.h"

namespace mx {
namespace {

using testing::B;

TEST(RadioFamilies, AddressesOfTheAddressedLetters) {
  const int expected[16] = {0x1E, 0x1C, 0x04, 0x20, 0x10, 0x12, 0x22, 0x14,
                            0x16, 0x24, 0x1A, 0x08, 0x2C, 0x26, 0x2A, 0x28};
  // The addressed letters are the unbroken run D to S, so index 0 is D and index 15 is S. Letters
  // are case-sensitive, as the lower-case d below shows.
  for (int i = 0; i < 16; ++i) {
    char letter = static_cast<char>('D' + i);
    EXPECT_EQ(RadioAddress(letter), expected[i]) << letter;
    EXPECT_EQ(KindOf(letter), RadioKind::kAddressed);
  }
  EXPECT_EQ(RadioAddress('C'), 0);
  EXPECT_EQ(KindOf('Y'), RadioKind::kRigctld);
  EXPECT_EQ(KindOf('Z'), RadioKind::kNone);
  EXPECT_EQ(KindOf('d'), RadioKind::kNone);
}

// The addressed letters need two requests, command 03 for the frequency and 04 for the mode; the
// others have an empty second one. The variant changes the fourth byte for T and U from 00 to 02.
// An empty first request for V does not mean silence, as its frames are built by the Vw functions.
TEST(RadioFamilies, ReadRequests) {
  struct Case {
    char family;
    bool variant;
    std::string first, second;
  } cases[] = {
      {'A', false, B({0x5C}), ""},
      {'B', false, "", ""},
      {'C', false, "IF;", ""},
      {'D', false, B({0xFE, 0xFE, 0x1E, 0xE0, 0x03, 0xFD}),
       B({0xFE, 0xFE, 0x1E, 0xE0, 0x04, 0xFD})},
      {'P', false, B({0xFE, 0xFE, 0x2C, 0xE0, 0x03, 0xFD}),
       B({0xFE, 0xFE, 0x2C, 0xE0, 0x04, 0xFD})},
      {'T', false, B({0, 0, 0, 0x00, 0x10}), ""},
      {'T', true, B({0, 0, 0, 0x02, 0x10}), ""},
      {'U', true, B({0, 0, 0, 0x02, 0x10}), ""},
      {'V', false, "", ""},
      {'X', false, B({0, 0, 0, 0, 0x10}), ""},
      {'Z', false, "", ""},
  };
  for (const Case& c : cases) {
    ReadRequests r = ReadRequestsOf(c.family, c.variant);
    EXPECT_EQ(r.first, c.first) << c.family;
    EXPECT_EQ(r.second, c.second) << c.family;
  }
}

// The encodings differ by family. A sends one digit per byte and U packed decimal, low pair first.
// T sends a binary number of 10 Hz units, high byte first: 0A B8 56 is 702550, or 7025500 Hz. V, W
// and X hold two decimal digits as a plain number in each byte, so 1, 40, 25, 0 reads 01 40 25 00
// in tens of hertz. All must come out as the same eleven digits.
TEST(RadioFamilies, ReplyDigits) {
  struct Case {
    char family;
    bool variant;
    std::string reply;
    std::optional<std::string> digits;
  } cases[] = {
      {'A', false, B({1, 4, 0, 2, 5, 0, 0, 0x04, 0}), "00014025000"},
      {'A', false, B({0, 7, 0, 2, 5, 5, 0, 0x08}), "00007025500"},
      {'A', false, B({1, 4, 0, 2, 10, 0, 0, 4, 0}), std::nullopt},  // a digit out of range
      {'A', false, B({1, 4, 0, 2, 5, 0}), std::nullopt},            // too short
      {'C', false, "IF00014025000     000000002000000;", "00014025000"},
      {'C', false, "IF0001402500x", std::nullopt},
      {'C', false, "IF000140", std::nullopt},
      {'D', false, B({0xFE, 0xFE, 0xE0, 0x1E, 0x03, 0x00, 0x50, 0x02, 0x14, 0xFD}), "00014025000"},
      {'D', false, B({0xFE, 0xFE, 0xE0, 0x1E, 0x03, 0x00, 0x5A, 0x02, 0x14, 0xFD}), std::nullopt},
      {'D', false, B({0xFE, 0xFE, 0xE0, 0x1E, 0x03, 0x00, 0x50, 0x02}), std::nullopt},
      {'U', false, B({0, 0, 0, 0, 0, 0x00, 0x25, 0x40, 0x01, 0x01, 0, 0, 0}), "00014025000"},
      {'U', false, B({0, 0, 0, 0, 0, 0x00, 0x00, 0x42, 0x14, 0x01, 0, 0, 0}), "00144200000"},
      // T, variant clear: bytes 6..8 (hex position 11) hold 1402500 = 0x156684.
      {'T', false, B({0, 0, 0, 0, 0, 0x15, 0x66, 0x84, 0, 0, 0, 1, 0}), "00014025000"},
      {'T', false, B({0, 0, 0, 0, 0, 0x0A, 0xB8, 0x56, 0, 0, 0, 1, 0}), "00007025500"},
      {'T', true, B({0, 0x15, 0x66, 0x84, 0, 0, 0, 1, 0}), "00014025000"},
      {'T', false, B({0, 0, 0, 0, 0, 0x15, 0x66}), std::nullopt},                       // BAD DATA
      {'T', false, B({0, 0, 0, 0, 0, 0x00, 0x27, 0x10, 0, 0, 0, 1, 0}), std::nullopt},  // 10 digits
      {'V', false, B({0, 1, 40, 25, 0, 0}), "00014025000"},
      {'W', false, B({0, 0, 70, 25, 50, 0}), "00007025500"},
      {'V', false, B({0, 1, 40, 25}), std::nullopt},
      {'X', false, B({0, 0, 14, 2, 50, 0}), "00014025000"},
      {'X', false, B({0, 0, 14, 2}), std::nullopt},
      {'B', false, "anything at all", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FrequencyDigitsOfReply(c.family, c.variant, c.reply), c.digits) << c.family;
  }
}

TEST(RadioFamilies, ModeCodePositions) {
  std::string block(200, '\0');
  // Each byte holds its own position counted from 1, so the code returned names the byte it was
  // read from. Positions above 127, such as 143 for W, also show that the byte is read as
  // unsigned.
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i + 1);  // byte n = n
  struct Case {
    char family;
    bool variant;
    int byte;
  } cases[] = {{'A', false, 8},  {'C', false, 30}, {'T', true, 8},    {'T', false, 12},
               {'U', false, 10}, {'V', false, 80}, {'W', false, 143}, {'X', false, 23}};
  for (const Case& c : cases) {
    EXPECT_EQ(ModeCodeOfReply(c.family, c.variant, block, ""), c.byte) << c.family;
    // A reply that ends one byte before the code must give nullopt, not a read past its end.
    EXPECT_EQ(ModeCodeOfReply(c.family, c.variant, block.substr(0, c.byte - 1), ""), std::nullopt)
        << c.family;
  }
  EXPECT_EQ(ModeCodeOfReply('D', false, "", block), 6);  // from the second reply
  EXPECT_EQ(ModeCodeOfReply('D', false, block, "12345"), std::nullopt);
}

// Family A writes W in place of the decimal point and drops a trailing zero: 14.0250 becomes
// 14W025@. Digits must be exactly eleven decimal characters; ten, or one letter among them, give
// an empty frame, just as families without a frequency frame do.
TEST(RadioFamilies, FrequencyFrames) {
  struct Case {
    char family;
    const char* digits;
    std::string frame;
  } cases[] = {
      {'A', "00007025500", "7W0255@"},
      {'A', "00014025000", "14W025@"},
      {'C', "00014025000", "FA00014025000;"},
      {'D', "00014025000", B({0xFE, 0xFE, 0x1E, 0xE0, 0x05, 0x00, 0x50, 0x02, 0x14, 0x00, 0xFD})},
      {'G', "00007025500", B({0xFE, 0xFE, 0x20, 0xE0, 0x05, 0x00, 0x55, 0x02, 0x07, 0x00, 0xFD})},
      {'T', "00014025000", B({0x00, 0x25, 0x40, 0x01, 0x0A})},
      {'U', "00144200000", B({0x00, 0x00, 0x42, 0x14, 0x0A})},
      {'B', "00014025000", ""},
      {'X', "00014025000", ""},
      {'C', "0001402500", ""},
      {'C', "0001402500x", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FrequencyFrameOf(c.family, c.digits), c.frame) << c.family;
  EXPECT_EQ(VwFrequencyFrame("00014025000"), B({0x00, 0x25, 0x40, 0x01, 0x08}));
}

// After the two FE come the receiver and then the sender. From E0 to the radio is the echo of our
// own request, from the radio to E0 is its reply. Any other pair, a missing FD or a single FE
// makes the frame kOther.
TEST(RadioFamilies, CivFramesAreToldByTheirAddresses) {
  struct Case {
    std::string frame;
    CivFrameKind kind;
  } cases[] = {
      {B({0xFE, 0xFE, 0x94, 0xE0, 0x03, 0xFD}), CivFrameKind::kEcho},
      {B({0xFE, 0xFE, 0xE0, 0x94, 0x03, 0x00, 0x50, 0x02, 0x14, 0x00, 0xFD}), CivFrameKind::kReply},
      {B({0xFE, 0xFE, 0x00, 0x94, 0x00, 0x00, 0x50, 0x02, 0x14, 0x00, 0xFD}),
       CivFrameKind::kOther},                                           // a transceive broadcast
      {B({0xFE, 0xFE, 0xE0, 0x88, 0xFB, 0xFD}), CivFrameKind::kOther},  // another radio
      {B({0xFE, 0xFE, 0xE0, 0x94, 0xFB}), CivFrameKind::kOther},        // no end byte
      {B({0xFE, 0xE0, 0x94, 0x03, 0xFD}), CivFrameKind::kOther},        // one FE
  };
  for (const Case& c : cases) EXPECT_EQ(CivFrameKindOf(c.frame, 0x94), c.kind);
  // FB means accepted and FA refused. Other commands give nullopt, so callers must tell "no
  // acknowledgement" from "refused".
  EXPECT_EQ(CivAcknowledgement(B({0xFE, 0xFE, 0xE0, 0x94, 0xFB, 0xFD})), true);
  EXPECT_EQ(CivAcknowledgement(B({0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD})), false);
  EXPECT_EQ(CivAcknowledgement(B({0xFE, 0xFE, 0xE0, 0x94, 0x03, 0xFD})), std::nullopt);
}

// The number of data bytes between command and FD decides the width, and the last one is the most
// significant: 00 00 20 44 01 reads 01 44 20 00 00, or 144200000 Hz. A mode reply with two data
// bytes counts as 0 and yields no digits.
TEST(RadioFamilies, CivFrequenciesInFourOrFiveBytes) {
  struct Case {
    std::string reply;
    size_t bytes;
    std::optional<std::string> digits;
  } cases[] = {
      {B({0xFE, 0xFE, 0xE0, 0x94, 0x03, 0x00, 0x50, 0x02, 0x14, 0x00, 0xFD}), 5, "00014025000"},
      // 2 m on today's radio: the fifth byte holds the hundreds of MHz.
      {B({0xFE, 0xFE, 0xE0, 0xA2, 0x03, 0x00, 0x00, 0x20, 0x44, 0x01, 0xFD}), 5, "00144200000"},
      {B({0xFE, 0xFE, 0xE0, 0x1E, 0x03, 0x00, 0x50, 0x02, 0x14, 0xFD}), 4, "00014025000"},
      {B({0xFE, 0xFE, 0xE0, 0x1E, 0x00, 0x00, 0x25, 0x14, 0x00, 0xFD}), 4, "00000142500"},
      {B({0xFE, 0xFE, 0xE0, 0x1E, 0x04, 0x03, 0x01, 0xFD}), 0, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CivFrequencyBytes(c.reply), c.bytes);
    EXPECT_EQ(FrequencyDigitsOfReply('D', false, c.reply), c.digits);
  }
  // The width is passed in because four bytes end at the tens of megahertz; 144200000 needs the
  // fifth byte for its leading 01.
  EXPECT_EQ(CivFrequencySetFrame(0xA2, "00144200000", 5),
            B({0xFE, 0xFE, 0xA2, 0xE0, 0x05, 0x00, 0x00, 0x20, 0x44, 0x01, 0xFD}));
  EXPECT_EQ(CivFrequencySetFrame(0x1E, "00014025000", 4),
            B({0xFE, 0xFE, 0x1E, 0xE0, 0x05, 0x00, 0x50, 0x02, 0x14, 0xFD}));
  EXPECT_EQ(CivFrequencySetFrame(0x1E, "0001402500", 4), "");
}

// The meaning of the code depends on the family: C takes the printable digit itself, A sends the
// code as the entire frame, and T and X place it in the fourth byte before 0C.
TEST(RadioFamilies, ModeFrames) {
  EXPECT_EQ(ModeFrameOf('C', '2'), "MD2;");
  EXPECT_EQ(ModeFrameOf('X', 0x08), B({0, 0, 0, 0x08, 0x0C}));
  EXPECT_EQ(ModeFrameOf('T', 0x0A), B({0, 0, 0, 0x0A, 0x0C}));
  EXPECT_EQ(ModeFrameOf('A', 0x4F), B({0x4F}));
  EXPECT_EQ(ModeFrameOf('E', 0x03), B({0xFE, 0xFE, 0x1C, 0xE0, 0x06, 0x03, 0xFD}));
  EXPECT_EQ(ModeFrameOf('B', 0x01), "");
  EXPECT_EQ(VwModeFrame(0x12), B({0, 0, 0, 0x12, 0x0A}));
  EXPECT_EQ(VwResyncFrame('V'), B({0, 0, 0, 1, 0}));
  EXPECT_EQ(VwResyncFrame('W'), B({0, 0, 0, 0, 0}));
}

TEST(RadioFamilies, EndBytesAndLengthLimits) {
  // These families answer with blocks of fixed length, so the configured terminator is ignored and
  // their length limit ends the reply. The limits leave room for the mode code: byte 12 of 13 for
  // T with the variant clear, byte 23 of 24 for X.
  for (char f : {'A', 'T', 'U', 'X'}) EXPECT_EQ(EndOfReplyByte(f, ';'), 0xFE) << f;
  for (char f : {'C', 'D', 'S', 'V'}) EXPECT_EQ(EndOfReplyByte(f, 0xFD), 0xFD) << f;
  EXPECT_EQ(ReplyLengthLimit('A'), 9u);
  EXPECT_EQ(ReplyLengthLimit('T'), 13u);
  EXPECT_EQ(ReplyLengthLimit('U'), 13u);
  EXPECT_EQ(ReplyLengthLimit('X'), 24u);
  EXPECT_EQ(ReplyLengthLimit('C'), 255u);
  EXPECT_EQ(ReplyLengthLimit('D'), 255u);
}

TEST(RadioLimits, FirstByteAndInterCharacter) {
  EXPECT_EQ(FirstByteLimitMs(), 400);
  struct Case {
    int rate, ms;
  } cases[] = {{4800, 200}, {1200, 800},  {9600, 100},  {2400, 400}, {300, 3300}, {19200, 50},
               {38400, 50}, {10000, 100}, {10, 100000}, {5, 100000}, {0, 100000}};
  // The values fit 1000000 divided by the rate, cut to whole hundreds and held between 50 and
  // 100000 ms: 300 gives 3333 and so 3300, while 19200 gives 52, cut to 0 and raised to 50. Rate 0
  // gets the upper bound and must not be divided by.
  for (const Case& c : cases) EXPECT_EQ(InterCharLimitMs(c.rate), c.ms) << c.rate;
}

}  // namespace
}  // namespace mx
