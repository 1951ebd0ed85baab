// Runs the window image decoder's fuzz entry point (which aborts on a broken invariant) over
// seeded pseudo-random inputs and damaged copies of the real images, so every build checks it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "windows/window_catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace mx::display {
namespace {

TEST(WindowImageFuzz, SeededRandomAndDamagedInputs) {
  // MX_FUZZ_SEED repeats a run; otherwise each run draws a new seed and prints it.
  const char* given = std::getenv("MX_FUZZ_SEED");
  const uint32_t seed =
      given ? static_cast<uint32_t>(std::strtoul(given, nullptr, 10)) : std::random_device{}();
  std::printf("window image fuzz seed: %u (repeat with MX_FUZZ_SEED=%u)\n", seed, seed);
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  auto byte = [&] { return static_cast<uint8_t>(rng()); };
  for (int i = 0; i < 3000; ++i) {
    std::vector<uint8_t> input;
    int n = 1 + i % 93;
    std::span<const uint8_t> real = StoredImage(n == 21 ? 3 : n);
    if (i % 2 == 0) {
      // A real image with a few bytes changed, cut or extended.
      input.assign(real.begin(), real.end());
      for (int k = 0; k < 1 + i % 5; ++k) input[rng() % input.size()] = byte();
      if (i % 3 == 0) input.resize(rng() % (input.size() + 1));
      if (i % 7 == 0) input.push_back(byte());
    } else {
      // A valid header over random data of random length.
      input.assign(real.begin(), real.begin() + 28);
      input[24] = 1 + byte() % 80;
      input[25] = 1 + byte() % 25;
      input[26] = input[24] + byte() % 4;
      input[27] = input[25] + byte() % 3;
      size_t len = rng() % 64;
      input[18] = static_cast<uint8_t>(len);
      input[19] = 0;
      int cells = (input[26] - input[24] + 1) * (input[27] - input[25] + 1);
      input[20] = static_cast<uint8_t>(2 * cells);
      input[21] = static_cast<uint8_t>((2 * cells) >> 8);
      for (size_t k = 0; k < len; ++k) input.push_back(byte());
      if (i % 4 == 1) input[23] = 'S';
    }
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
}

}  // namespace
}  // namespace mx::display
