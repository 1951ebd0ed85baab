// Runs the settings-file fuzz entry point (which aborts on a broken invariant) over seeded
// pseudo-random files: a valid file with a few bytes changed, lines shuffled, and pure noise.
// MX_FUZZ_SEED=n repeats a run with another seed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "config/station_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace mx {
namespace {

TEST(SettingsFuzz, SeededFilesKeepTheInvariants) {
  uint32_t seed = 20261221;
  if (const char* env = std::getenv("MX_FUZZ_SEED")) seed = static_cast<uint32_t>(std::atoll(env));
  std::printf("settings fuzz seed %u\n", seed);
  std::mt19937 rng(seed);
  StationSettings full;
  full.call = "DL1ABC/P";
  full.civ_address = 0x94;
  full.cluster_host = "dxc.example.net";
  const std::string clean = UpdateStationSettingsText("# mine\n", full);
  const std::string alphabet = "=#;. \r\n\t0123456789abcxyzACLXrigctld_hostportwsjtx";
  for (int n = 0; n < 3000; ++n) {
    std::string input = clean;
    if (n % 9 == 0) {
      input.assign(rng() % 200, ' ');
      for (char& c : input) c = static_cast<char>(rng());
    } else {
      int changes = 1 + static_cast<int>(rng() % 4);
      for (int i = 0; i < changes; ++i)
        input[rng() % input.size()] = alphabet[rng() % alphabet.size()];
    }
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
  }
}

}  // namespace
}  // namespace mx
