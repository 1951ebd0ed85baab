// Runs the ADIF reader's fuzz entry point (which aborts on a broken invariant) over seeded
// pseudo-random inputs: field tags of the mapped names with good and bad lengths and values,
// mixed with noise, line ends and stray brackets. MX_FUZZ_SEED=n repeats a run with another
// seed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

// Builds 2000 random ADIF texts and hands them to LLVMFuzzerTestOneInput, the entry point a fuzzer
// would call. Value makes a field's content, Field wraps it in a tag, and the test puts such
// fields behind good records, sometimes leaving out the <EOR> or cutting the text short. One
// generator is passed through them all, so the seed alone decides the whole run. Nothing is
// checked on return: a failure ends the process.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// One call in four gives 0 to 39 bytes of any value, NUL and '<' included; the others pick from
// the table, which mixes usable values with empty, blank and overlong ones.
std::string Value(std::mt19937& rng) {
  static const char* kValues[] = {"W1ABC",
                                  "19930215",
                                  "1234",
                                  "20m",
                                  "14.025",
                                  "CW",
                                  "599",
                                  "100",
                                  "Y",
                                  "L",
                                  "Q",
                                  "5",
                                  "2",
                                  "VE3/W1AB",
                                  "OSC",
                                  "RTTY",
                                  "TOR",
                                  "SAT",
                                  "1 Main\r\nTown",
                                  "  x ",
                                  "<>",
                                  "99999",
                                  "",
                                  "\t"};
  if (rng() % 4 == 0) {
    std::string s(rng() % 40, ' ');
    for (char& c : s) c = static_cast<char>(rng() % 256);
    return s;
  }
  return kValues[rng() % std::size(kValues)];
}

std::string Field(std::mt19937& rng) {
  static const char* kNames[] = {"CALL",
                                 "QSO_DATE",
                                 "TIME_ON",
                                 "BAND",
                                 "FREQ",
                                 "MODE",
                                 "RST_SENT",
                                 "RST_RCVD",
                                 "TX_PWR",
                                 "NAME",
                                 "QTH",
                                 "ADDRESS",
                                 "COMMENT",
                                 "QSL_SENT",
                                 "QSL_SENT_VIA",
                                 "QSL_RCVD",
                                 "CQZ",
                                 "DXCC",
                                 "APP_MARANTIX_COUNTRY",
                                 "APP_MARANTIX_BAND",
                                 "APP_MARANTIX_MODE",
                                 "PROP_MODE",
                                 "call",
                                 "eor",
                                 "EOH"};
  std::string v = Value(rng);
  size_t len = v.size();
  // With "CW" and 3 added the tag says 5, and the reader takes three bytes of whatever follows as
  // data. Adding 0 leaves the length right.
  if (rng() % 10 == 0) len += rng() % 5;  // sometimes a length past the value
  std::string tag = "<" + std::string(kNames[rng() % std::size(kNames)]);
  // About one tag in twelve has no length. That is also how "eor" and "EOH" from the table become
  // real end marks in the middle of a record.
  if (rng() % 12 != 0) tag += ":" + std::to_string(len);
  if (rng() % 6 == 0) tag += ":S";
  return tag + ">" + v + (rng() % 3 == 0 ? "\r\n" : " ");
}

TEST(AdifFuzz, SeededInputsKeepTheInvariants) {
  uint32_t seed = 20261220;
  // Text that is not a number gives seed 0, and a larger number keeps its low 32 bits.
  if (const char* env = std::getenv("MX_FUZZ_SEED")) seed = static_cast<uint32_t>(std::atoll(env));
  std::printf("ADIF fuzz seed %u\n", seed);
  std::mt19937 rng(seed);
  for (int n = 0; n < 2000; ++n) {
    std::string input = rng() % 2 ? "header\r\n<ADIF_VER:5>3.1.0<EOH>\r\n" : "";
    int records = static_cast<int>(rng() % 4);
    for (int r = 0; r < records; ++r) {
      // Mostly whole good records with one field changed, so the mapping is reached.
      input +=
          "<CALL:5>W1ABC<QSO_DATE:8>19930215<TIME_ON:4>1234<BAND:3>20m<FREQ:6>14.025"
          "<MODE:2>CW<RST_RCVD:3>599<TX_PWR:3>100";
      // Zero to five fields follow the good ones, so a name can come twice in one record with
      // different values.
      int fields = static_cast<int>(rng() % 6);
      for (int f = 0; f < fields; ++f) input += Field(rng);
      // Without its <EOR> a record runs into the next one or is left open at the end of the input.
      if (rng() % 20 != 0) input += "<EOR>\r\n";
    }
    // Cuts one input in five at any point from 0 to its full length. The + 1 allows the full
    // length and keeps the divisor from being 0 for an empty input.
    if (rng() % 5 == 0) input.resize(rng() % (input.size() + 1));
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
  }
}

}  // namespace
