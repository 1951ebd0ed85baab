// Runs the tables' fuzz entry (which aborts on a broken invariant) over seeded pseudo-random
// inputs, some of them damaged copies of real-looking headers and tables, so the normal build
// exercises it too.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

TEST(TablesFuzz, SeededInputsKeepTheInvariants) {
  uint32_t seed = 20261220;
  if (const char* s = std::getenv("MX_FUZZ_SEED"))
    seed = static_cast<uint32_t>(std::strtoul(s, nullptr, 10));
  std::printf("tables fuzz seed %u (set MX_FUZZ_SEED to repeat another)\n", seed);
  std::mt19937 rng(seed);
  for (int i = 0; i < 400; ++i) {
    size_t size = rng() % 4 == 0 ? 14400 : rng() % 3000;
    std::vector<uint8_t> input(size);
    for (auto& b : input) b = static_cast<uint8_t>(rng());
    if (size >= 256 && rng() % 2) {
      // A data-file header that mostly holds together: 256-byte slots, 3 keys, a few slots;
      // every other one whole slots with an empty chain, which opens, so its counts are checked.
      bool whole = rng() % 2;
      if (whole) input.resize(size -= size % 256);
      int32_t fields[] = {whole ? -1 : static_cast<int32_t>(rng() % 5) - 1,
                          whole ? 0 : static_cast<int32_t>(rng() % 3),
                          static_cast<int32_t>(size / 256 - 1 + (whole ? 0 : rng() % 3)), 256, 3};
      for (int f = 0; f < 5; ++f)
        for (int k = 0; k < 4; ++k) input[f * 4 + k] = static_cast<uint8_t>(fields[f] >> (8 * k));
      input[20] = rng() % 2;
    }
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
}

}  // namespace
