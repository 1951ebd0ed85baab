// Runs the set-up fuzz entry point (which aborts on a broken invariant) over seeded
// pseudo-random records: a valid default record with a few bytes changed, and pure noise.
// MX_FUZZ_SEED=n repeats a run with another seed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "config/default_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace mx {
namespace {

TEST(SetupFuzz, SeededRecordsKeepTheInvariants) {
  uint32_t seed = 20261220;
  if (const char* env = std::getenv("MX_FUZZ_SEED")) seed = static_cast<uint32_t>(std::atoll(env));
  std::printf("setup fuzz seed %u\n", seed);
  std::mt19937 rng(seed);
  auto clean = EncodeConfig(DefaultConfig({41.7, -72.7}, 5));
  for (int n = 0; n < 600; ++n) {
    std::vector<uint8_t> input(clean.begin(), clean.end());
    if (n % 5 == 0) {
      for (auto& b : input) b = static_cast<uint8_t>(rng());
    } else {
      int changes = 1 + static_cast<int>(rng() % 6);
      for (int i = 0; i < changes; ++i) input[rng() % input.size()] = static_cast<uint8_t>(rng());
    }
    if (n % 7 == 0) input.resize(rng() % input.size());  // a short file, padded by the entry
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
}

}  // namespace
}  // namespace mx
