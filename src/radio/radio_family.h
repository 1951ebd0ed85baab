// The radio families' frames, as data and small pure functions: which requests a reading
// sends, how a reply becomes frequency digits and a mode code, and the frames that set
// frequency and mode. No I/O here; radio_control does the exchanges. A byte string holds the
// bytes of a frame as chars; "byte n" in the comments counts from 1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mx {

enum class RadioKind {
  kNone,          // a letter without a family: readings fail, nothing is sent
  kSingleByte,    // A
  kUncontrolled,  // B
  kText,          // C
  kAddressed,     // D..S, the addressed-frame bus
  kStatusT,       // T
  kStatusU,       // U
  kEchoV,         // V
  kEchoW,         // W
  kShortStatus,   // X
};

RadioKind KindOf(char family);
// The radio address of letters D..S (the byte after FE FE in a request); 0 for others.
uint8_t RadioAddress(char family);
// Replies of A, T, U and X end by length or silence; they use 0xFE as their end byte.
uint8_t EndOfReplyByte(char family, uint8_t configured);
// The longest reply an exchange collects: 9 (A), 13 (T, U), 24 (X), else the 255 of a text.
size_t ReplyLengthLimit(char family);

// The request(s) of a reading: one frame, or for D..S the frequency request (first) and the
// mode request (second). Empty for families that send nothing (B, V, W use the handshake).
struct ReadRequests {
  std::string first, second;
};
ReadRequests ReadRequestsOf(char family, bool variant);

// Frequency digits from a reply by the family's rule; nullopt unless they come out as 11
// decimal digits (a short reply, garbage or a digit out of range all fail).
std::optional<std::string> FrequencyDigitsOfReply(char family, bool variant,
                                                  std::string_view reply);
// The mode code of a reading: from the reply (or, for D..S, the second reply); nullopt when
// the reply is too short to hold it.
std::optional<uint8_t> ModeCodeOfReply(char family, bool variant, std::string_view reply,
                                       std::string_view mode_reply);

// The frame setting a frequency (11 decimal digits), for the families with a single frame:
// A, C, D..S, T, U. V and W use the handshake with VwFrequencyFrame; B and X send nothing.
std::string FrequencyFrameOf(char family, std::string_view digits);
std::string VwFrequencyFrame(std::string_view digits);  // b(9,10) b(7,8) b(5,6) b(3,4) 08
// The frame setting a mode code: A, C, D..S, T, U, X (V and W: VwModeFrame); empty for others.
std::string ModeFrameOf(char family, uint8_t code);
std::string VwModeFrame(uint8_t code);  // 00 00 00 code 0A

// The handshake frames of V and W.
std::string VwOpenFrame();               // 00 00 00 00 00
std::string VwCloseFrame();              // 00 00 00 00 0B
std::string VwResyncFrame(char family);  // 00 00 00 01 00 (V), 00 00 00 00 00 (W)

bool IsDecimalDigits(std::string_view s, size_t n);  // exactly n characters, all 0..9

}  // namespace mx
