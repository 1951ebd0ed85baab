// Runs the packet stream's fuzz entry point (which aborts on a broken invariant) over seeded
// pseudo-random inputs: cluster-like lines mixed with noise, control bytes and long lines.
// MX_FUZZ_SEED=n repeats a run with another seed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::string Piece(std::mt19937& rng) {
  static const char* kPieces[] = {
      "DX de ", "W3LPL:",  "  ",    "14025.0",  "7025.5",  "144300.0", "JA1ABC", "cmd:", "\r", "\n",
      "\b",     "\x1b[2J", "1234Z", "14195.00", "DL1XX/P", "\x7f",     "\xff",   ".",    "3"};
  switch (rng() % 4) {
    case 0:
      return std::string(1 + rng() % 100, static_cast<char>(0x20 + rng() % 95));
    case 1:
      return std::string(1, static_cast<char>(rng() % 256));
    default:
      return kPieces[rng() % std::size(kPieces)];
  }
}

TEST(PacketFuzz, SeededInputsKeepTheInvariants) {
  uint32_t seed = 20261220;
  if (const char* env = std::getenv("MX_FUZZ_SEED")) seed = static_cast<uint32_t>(std::atoll(env));
  std::printf("packet fuzz seed %u\n", seed);
  std::mt19937 rng(seed);
  for (int n = 0; n < 400; ++n) {
    std::string input;
    for (int i = 0; i < 4; ++i) input.push_back(static_cast<char>(rng() % 256));
    int pieces = static_cast<int>(rng() % 200);
    for (int i = 0; i < pieces; ++i) {
      // Every so often a whole cluster line, with one field chosen at random.
      if (rng() % 8 == 0) {
        input += "DX de W3LPL:     " + Piece(rng) + "  JA" + std::to_string(rng() % 50) + "X  " +
                 Piece(rng) + "\r\n";
      } else {
        input += Piece(rng);
      }
    }
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
  }
}

}  // namespace
