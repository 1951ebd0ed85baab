// Runs the WSJT-X datagram fuzz entry (which aborts on a broken invariant) over seeded
// pseudo-random datagrams: a good QSO Logged with a few bytes changed or cut, and noise behind
// a valid header. MX_FUZZ_SEED=n repeats a run with another seed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "wsjtx_datagram.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace mx {
namespace {

TEST(WsjtxFuzz, SeededDatagramsKeepTheInvariants) {
  uint32_t seed = 20261221;
  if (const char* env = std::getenv("MX_FUZZ_SEED")) seed = static_cast<uint32_t>(std::atoll(env));
  std::printf("wsjtx fuzz seed %u\n", seed);
  std::mt19937 rng(seed);
  const std::string good = testing::Ft8QsoLogged();
  for (int n = 0; n < 5000; ++n) {
    std::string input = good;
    if (n % 7 == 0) {
      input = testing::Datagram().Header(rng() % 16).str();
      for (int i = rng() % 200; i > 0; --i) input.push_back(static_cast<char>(rng()));
    } else {
      for (int i = 1 + static_cast<int>(rng() % 4); i > 0; --i)
        input[rng() % input.size()] = static_cast<char>(rng());
      if (n % 3 == 0) input.resize(rng() % input.size());
    }
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
  }
}

}  // namespace
}  // namespace mx
