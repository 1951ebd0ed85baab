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
  kRigctld,       // Y, Hamlib's rigctld over TCP (radio/rigctld_link.h)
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
// D..S read 4 BCD bytes of an older radio (up to 99.999999 MHz) or 5 of today's (up to
// 9.99 GHz: the VHF and UHF bands).
// The mode code of a reading: from the reply (or, for D..S, the second reply); nullopt when
// the reply is too short to hold it.
std::optional<uint8_t> ModeCodeOfReply(char family, bool variant, std::string_view reply,
                                       std::string_view mode_reply);

// The frame setting a frequency (11 decimal digits), for the families with a single frame:
// A, C, D..S (the acknowledged 05 command with 5 bytes; 4-byte radios are told apart by
// radio_control from their replies), T, U. V and W use the handshake with VwFrequencyFrame; B and X
// send nothing.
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

// Family Y speaks the rigctld protocol: one command a line, "f" and "m" read frequency (hertz)
// and mode (a Hamlib mode name, then the passband), "F hz" and "M mode passband" set them
// and are answered "RPRT 0", or "RPRT -n" for an error. Mode codes of family Y number
// Hamlib's mode names (band_mode.h maps them like any family's codes).
constexpr const char* kRigctldGetFrequency = "f\n";
constexpr const char* kRigctldGetMode = "m\n";
// The 11 digits of an "f" reply ("14074000", "145000000.000000"); nullopt unless a whole
// number of hertz below 100 GHz.
std::optional<std::string> RigctldFrequencyDigits(std::string_view reply);
// The code of the mode name on the first line of an "m" reply; nullopt for a name not known.
std::optional<uint8_t> RigctldModeCode(std::string_view reply);
std::string RigctldFrequencyCommand(std::string_view digits);  // "F 14074000\n"
std::string RigctldModeCommand(uint8_t code);                  // "M USB 0\n"; "" for no code
// A set command's answer: true for RPRT 0, false for RPRT -n; nullopt for no RPRT line.
std::optional<bool> RigctldResult(std::string_view reply);
// Whether reply holds a whole answer to a command expecting lines lines (an RPRT line ends
// any answer early: it is how rigctld reports a failed read).
bool RigctldAnswerComplete(std::string_view reply, int lines);

// CI-V, the addressed-frame bus of D..S, as radios answer today. A frame is FE FE, the address
// it goes to, the address it comes from, a command, its data and FD. An interface may or may not
// echo what the controller (E0) sends, so a frame is told by its addresses, not by its place in the
// stream.
constexpr uint8_t kCivController = 0xE0;
enum class CivFrameKind {
  kEcho,   // our own frame coming back: to the radio, from us
  kReply,  // the radio's answer: to us, from the radio
  kOther,  // anything else on the bus (another controller, a broadcast, noise)
};
CivFrameKind CivFrameKindOf(std::string_view frame, uint8_t radio);
// The reading's requests (03 frequency, 04 mode) to a radio address.
ReadRequests CivReadRequests(uint8_t radio);
// The set commands radios acknowledge: 05 with the frequency in freq_bytes BCD bytes (5 for
// today's radios, 4 for the older ones, lowest pair first), 06 with a mode code. Empty for
// digits that are not 11 decimal digits.
std::string CivFrequencySetFrame(uint8_t radio, std::string_view digits, size_t freq_bytes);
std::string CivModeSetFrame(uint8_t radio, uint8_t code);
// The radio's answer to a set command: true for FB (done), false for FA (refused), nullopt
// for a frame that is neither.
std::optional<bool> CivAcknowledgement(std::string_view frame);
// The BCD bytes of a frequency reply (03 or a 00 report): 5 or 4; 0 when it is not one.
size_t CivFrequencyBytes(std::string_view reply);

}  // namespace mx
