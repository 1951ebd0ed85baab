// Turns the bytes a terminal sends into BIOS key words. One constant table (key_decoder.cc)
// lists the escape sequences of the common terminals; everything else is decoded by rule:
// Esc + character is Alt+character, a byte with the meta bit set is Alt too, control bytes are
// Ctrl+letter, UTF-8 text is mapped to CP437, and a character reported with its modifiers
// (xterm's modifyOtherKeys form CSI 27;m;c~, the CSI-u form CSI c;m u) is the key the PC
// keyboard gives for it: Ctrl-Enter, Ctrl+letter, Alt+letter.
//
// A lone Esc and the start of a sequence look the same, so bytes that may still grow into a
// sequence (or into a UTF-8 character) are held in a partial-match state until they complete
// or kEscTimeoutMs pass without more bytes; Expire() then settles them (a lone Esc becomes the
// Esc key). Sequences that match nothing are dropped whole, never typed as text.
// Not thread-safe: one reader owns it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/keys.h"

namespace mx::platform {

// One row of the escape-sequence table.
struct KeySequence {
  std::string_view bytes;
  KeyWord key;
};

// The whole table, for tests and documentation. No entry is a prefix of another.
std::span<const KeySequence> KeySequenceTable();

class KeyDecoder {
 public:
  // Terminals send a sequence in one write; 50 ms covers a slow ssh link's split packets and
  // is still too short for a person to press Esc and then a letter.
  static constexpr int kEscTimeoutMs = 50;

  explicit KeyDecoder(int timeout_ms = kEscTimeoutMs) : timeout_ms_(timeout_ms) {}

  // Decodes bytes read at now_ms (a monotonic clock), appending finished keys to keys.
  void Feed(std::span<const uint8_t> bytes, int64_t now_ms, std::vector<KeyWord>& keys);
  void Feed(std::string_view bytes, int64_t now_ms, std::vector<KeyWord>& keys);
  // Settles held bytes once their deadline has passed; does nothing before it.
  void Expire(int64_t now_ms, std::vector<KeyWord>& keys);
  // When bytes are held: the time by which Expire must be called.
  std::optional<int64_t> Deadline() const;
  // Forgets held bytes (the terminal was handed to another program).
  void Reset() { pending_.clear(); }

 private:
  // Decodes what pending_ holds; with settle, incomplete input is resolved instead of held.
  void Decode(bool settle, std::vector<KeyWord>& keys);
  // Each decodes one key (or one dropped sequence) from the front of p and returns the bytes
  // it used, or 0 when p may still grow into something longer.
  size_t DecodeOne(std::span<const uint8_t> p, bool settle, std::vector<KeyWord>& keys);
  size_t DecodeEscape(std::span<const uint8_t> p, bool settle, std::vector<KeyWord>& keys);
  size_t DecodeUtf8(std::span<const uint8_t> p, bool settle, std::vector<KeyWord>& keys);

  int timeout_ms_;
  std::vector<uint8_t> pending_;
  int64_t last_byte_ms_ = 0;
};

// The key word of Alt with an ASCII character (letters either case, digits, '-', '='; other
// keys of the main block give their scan code); 0 when there is none.
KeyWord AltKeyForChar(uint8_t ch);
// The key word of a single control byte 0x00-0x1F or 0x7F (Ctrl+letter, Enter, Tab, ...).
KeyWord ControlKey(uint8_t byte);

}  // namespace mx::platform
