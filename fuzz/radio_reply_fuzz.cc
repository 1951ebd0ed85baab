// Fuzz entry point for the radio reply decoders: byte 0 picks the family, bit 0 of byte 1 the
// variant, byte 2 where the reply splits into the reading and the mode reply. Any reply is
// either refused or yields 11 decimal digits whose text, band and mode are well formed.
// Built as a libFuzzer target with clang (fuzz_radio_reply, the decoders compiled in with its
// coverage); tests/radio/radio_reply_fuzz_test.cc drives it with seeded pseudo-random inputs.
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
