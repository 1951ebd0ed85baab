// Fuzz entry for the terminal key decoder. The input is played as a series of reads: each
// read is a control byte (how many bytes follow, and how many milliseconds pass first) and
// its bytes. Checked on every input:
//  - no key word is 0 and there are never more keys than bytes;
//  - once the Esc timeout has passed nothing stays held;
//  - bytes arriving at one instant decode the same whether read whole or in pieces (a
//    decision taken on a prefix never depends on bytes not yet read).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/key_decoder.h"

namespace {

using mx::platform::KeyDecoder;
using mx::platform::KeyWord;

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "key decoder fuzz: %s\n", what);
    std::abort();
  }
}

// Plays the reads; with timing false every read happens at the same instant.
std::vector<KeyWord> Play(std::span<const uint8_t> in, bool timing, size_t* payload) {
  KeyDecoder d;
  std::vector<KeyWord> keys;
  int64_t now = 1000;
  *payload = 0;
  for (size_t i = 0; i < in.size();) {
    uint8_t control = in[i++];
    size_t n = std::min<size_t>(in.size() - i, (control & 0x0F) + 1);
    if (timing) {
      now += (control >> 4) == 15 ? 200 : (control >> 4) * 5;  // 0..70 ms, or well past
      d.Expire(now, keys);
    }
    d.Feed(in.subspan(i, n), now, keys);
    i += n;
    *payload += n;
  }
  d.Expire(now + KeyDecoder::kEscTimeoutMs, keys);
  Check(!d.Deadline().has_value(), "bytes held after the timeout");
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> in(data, size);
  size_t payload = 0;
  std::vector<KeyWord> timed = Play(in, true, &payload);
  Check(timed.size() <= payload, "more keys than bytes");
  for (KeyWord k : timed) Check(k != 0, "key word 0");

  std::vector<KeyWord> pieces = Play(in, false, &payload);
  std::vector<uint8_t> whole;
  for (size_t i = 0; i < in.size();) {
    size_t n = std::min<size_t>(in.size() - i - 1, (in[i] & 0x0F) + 1);
    whole.insert(whole.end(), in.begin() + static_cast<ptrdiff_t>(i + 1),
                 in.begin() + static_cast<ptrdiff_t>(i + 1 + n));
    i += 1 + n;
  }
  KeyDecoder d;
  std::vector<KeyWord> at_once;
  d.Feed(whole, 1000, at_once);
  d.Expire(1000 + KeyDecoder::kEscTimeoutMs, at_once);
  Check(at_once == pieces, "split reads decode differently from one read");
  return 0;
}
