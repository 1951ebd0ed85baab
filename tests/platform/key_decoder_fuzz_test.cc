// Runs the key decoder's fuzz entry point (which aborts on a broken invariant) over seeded
// pseudo-random inputs, so every build checks it, not only a clang fuzzing build.
// MX_FUZZ_SEED=n repeats a run with another seed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

TEST(KeyDecoderFuzz, SeededInputsKeepTheInvariants) {
  uint32_t seed = 20261220;
  if (const char* env = std::getenv("MX_FUZZ_SEED")) seed = static_cast<uint32_t>(std::atoll(env));
  std::printf("key decoder fuzz seed %u\n", seed);
  std::mt19937 rng(seed);
  // Bytes drawn mostly from what terminals send, so sequences, prefixes and UTF-8 are hit.
  const std::vector<uint8_t> alphabet = {0x1B, '[',  'O',  '1',  '2',  '3',  '5',  ';',  '~',
                                         'A',  'P',  'Z',  'x',  '-',  '=',  0x0D, 0x0A, 0x7F,
                                         0xC3, 0xA9, 0xE2, 0x95, 0x94, 0xF0, 0x9F, 0xAD, 0xF8};
  for (int round = 0; round < 4000; ++round) {
    std::vector<uint8_t> input(rng() % 48);
    for (uint8_t& b : input) {
      b = (rng() % 4 == 0) ? static_cast<uint8_t>(rng()) : alphabet[rng() % alphabet.size()];
    }
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
}

}  // namespace
