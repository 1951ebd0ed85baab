// Fuzz entry point for the radio reply decoders: byte 0 picks the family, bit 0 of byte 1 the
// variant, byte 2 where the reply splits into the reading and the mode reply. Any reply is
// either refused or yields 11 decimal digits whose text, band and mode are well formed.
// Built as a libFuzzer target with clang (fuzz_radio_reply); the test below drives it with
// seeded pseudo-random inputs.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "radio/band_mode.h"
#include "radio/radio_family.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mx;
  if (size < 3) return 0;
  const char family = static_cast<char>('A' + data[0] % 26);
  const bool variant = data[1] & 1;
  std::string_view all(reinterpret_cast<const char*>(data + 3), size - 3);
  size_t split = std::min<size_t>(data[2], all.size());
  std::string_view reply = all.substr(0, split), mode_reply = all.substr(split);

  std::optional<std::string> digits = FrequencyDigitsOfReply(family, variant, reply);
  if (digits) {
    Check(IsDecimalDigits(*digits, 11));
    std::string text = FrequencyTextOf(*digits);
    Check(!text.empty() && text.size() <= 6 && text.find('.') != std::string::npos);
    std::string band = BandOfFrequencyText(text);
    Check(band.size() == 3);
    SpotBand spot = SpotBandAndMode(*digits);
    Check(spot.band >= 0 && spot.band <= 11 && spot.mode.size() == 3);
  }
  if (std::optional<uint8_t> code = ModeCodeOfReply(family, variant, reply, mode_reply)) {
    ModeMemory memory;
    std::string mode = DecodeRadioMode(family, *code, true, "P", memory);
    Check(mode.empty() || mode.size() == 3);
    Check(memory.remembered_mode.empty() || memory.remembered_mode.size() == 3);
  }
  std::string typed(all.substr(0, std::min<size_t>(all.size(), 8)));
  std::string back = FrequencyDigitsOfText(typed);
  Check(back.empty() || IsDecimalDigits(back, 11));
  Check(BandOfFrequencyText(typed).size() == 3);
  return 0;
}

#ifndef MX_LIBFUZZER_MAIN
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <vector>

#include "radio_peer.h"

namespace {

// A fixed seed keeps the run deterministic; MX_FUZZ_SEED picks another, and the seed in use
// is printed so a failure can be replayed.
TEST(RadioReplyFuzz, SeededRandomReplies) {
  const char* env = std::getenv("MX_FUZZ_SEED");
  const unsigned seed = env ? static_cast<unsigned>(std::strtoul(env, nullptr, 10)) : 20261220u;
  std::printf("radio reply fuzz seed %u\n", seed);
  std::mt19937 rng(seed);
  std::vector<uint8_t> input;
  for (int i = 0; i < 20000; ++i) {
    input.resize(3 + rng() % 200);
    for (uint8_t& b : input) b = static_cast<uint8_t>(rng());
    if (i % 2) {  // mostly digits and frame bytes, to reach the accepting paths
      const uint8_t alphabet[] = {0, 1, 2, 4, 5, 9, '0', '1', '4', '.', 0x14, 0x25, 0xFD, 0xFE};
      for (size_t j = 3; j < input.size(); ++j) input[j] = alphabet[rng() % sizeof alphabet];
    }
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
}

// Known good replies of each family survive the same checks.
TEST(RadioReplyFuzz, KnownReplies) {
  using mx::testing::B;
  const std::string replies[] = {
      B({0, 0, 0}) + B({1, 4, 0, 2, 5, 0, 0, 4, 0}),                               // A
      B({2, 0, 255}) + "IF00014025000     000000002000000;",                       // C
      B({20, 0, 10}) + B({0, 0, 0, 0, 0, 0x00, 0x25, 0x40, 0x01, 0x01, 0, 0, 0}),  // U
  };
  for (const std::string& r : replies) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(r.data()), r.size());
  }
}

}  // namespace
#endif
