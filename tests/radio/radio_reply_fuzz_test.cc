// Runs the radio reply decoders' fuzz entry point (which aborts on a broken invariant) over
// seeded pseudo-random replies and known good ones of each family, so every build checks it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "radio_peer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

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
