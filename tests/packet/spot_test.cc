// DX spots: the words of a spot line, the frequency digits, duplicates, the alerts, the rules
// over a country's Tally, and the 50-entry list.
#include <gtest/gtest.h>

#include "packet/packet_stream.h"
#include "packet/spot_list.h"
#include "packet/spot_rules.h"
#include "packet/spot_text.h"
#include "packet_fixture.h"

namespace mx {
namespace {
using testing::ClusterLine;

// Checks DX spots at three levels: the text functions and JudgeTally called on their own, whole
// lines through ParseSpotLine, and raw bytes through the packet stream. Tests on the Spots fixture
// first fill world.countries, from call to country number, and world.tallies, what was worked in
// that country, because the verdict rests on both. The station's config, the fake world and the
// spot list are shared by the Parse calls of one test. The order of the lines therefore matters:
// an earlier spot can turn a later one into a duplicate.
TEST(SpotText, WordsAreSeparatedByRunsOfBlanks) {
  std::string line = "DX de W3LPL:     14025.0  JA1ABC       up 2      1234Z";
  // Words are counted from 1, so here the frequency is word 4, the call word 5 and, with the
  // two-word remark, the time word 8. The colon stays on the spotter's word. A number past the
  // last word, or 0, gives an empty string instead of failing.
  EXPECT_EQ(SpotWord(line, 1), "DX");
  EXPECT_EQ(SpotWord(line, 3), "W3LPL:");
  EXPECT_EQ(SpotWord(line, 4), "14025.0");
  EXPECT_EQ(SpotWord(line, 5), "JA1ABC");
  EXPECT_EQ(SpotWord(line, 8), "1234Z");
  EXPECT_EQ(SpotWord(line, 9), "");
  EXPECT_EQ(SpotWord(line, 0), "");
  EXPECT_EQ(SpotWord("   ", 1), "");
}

TEST(SpotText, FrequencyWordToDigits) {
  struct Case {
    const char* word;
    std::optional<std::string> digits;
  };
  // The result is the frequency in Hz as 11 digits: 14025.0 kHz becomes 00014025000. The length of
  // the word does not matter, only its point, which must be the fifth or sixth character: 702.5
  // and 144300.0 are refused. Missing decimals count as zeros, as in "7025.". Three decimals fill
  // the 11 digits, so the x in "14025.000x" is never reached, while the one in "14025.0x" falls
  // among the digits and spoils the word.
  const Case cases[] = {
      {"14025.0", "00014025000"},    {"7025.5", "00007025500"},  {"14025.05", "00014025050"},
      {"1825.0", "00001825000"},     {"50125.0", "00050125000"}, {"7025.", "00007025000"},
      {"144300.0", std::nullopt},    {"14025", std::nullopt},    {"702.5", std::nullopt},
      {"14O25.0", std::nullopt},     {"1402.50", "00001402500"}, {"14025.0x", std::nullopt},
      {"14025.000x", "00014025000"}, {"-7025.5", std::nullopt},  {"", std::nullopt},
      {"1.2.3.4", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(SpotFrequencyDigits(c.word), c.digits) << c.word;
}

TEST(SpotText, EntryTextLayout) {
  // Fixed columns: the call is padded to 16, the frequency to 12 and the time to 5, so the verdict
  // starts at offset 33 and the entry is 40 characters long. An empty time leaves its five columns
  // blank, which keeps the verdict in place.
  EXPECT_EQ(SpotEntryText("JA1ABC", "14025.0", "1234Z", true),
            "JA1ABC          14025.0     1234Z NEED! ");
  EXPECT_EQ(SpotEntryText("K1ABC", "7025.5", "", false),
            "K1ABC           7025.5            Have! ");
}

// Parse goes straight to ParseSpotLine with the fixture's config, world and list, without the
// stream, so lines are given without a line end. GoogleTest builds a new fixture for each test, so
// no spot carries over from one test to the next.
class Spots : public ::testing::Test, public testing::PacketFixture {
 protected:
  SpotOutcome Parse(const std::string& line) {
    return ParseSpotLine(station.config, world, packet().spots, line);
  }
  std::vector<std::string> Listed() { return packet().spots.OldestFirst(); }
};

TEST_F(Spots, RealClusterLineIsListed) {
  world.countries["JA1ABC"] = 100;
  world.tallies[100] = {};
  // The call arrives in lower case and is still found under its upper-case key, and it is listed
  // in upper case. The tally is empty, so nothing counts as worked and the spot is needed.
  EXPECT_EQ(Parse(ClusterLine("W3LPL", "14025.0", "ja1abc", "up 2")), SpotOutcome::kNeed);
  ASSERT_EQ(Listed().size(), 1u);
  EXPECT_EQ(Listed()[0], "JA1ABC          14025.0     1234Z NEED! ");
}

TEST_F(Spots, FrequencyWordGivesBandAndModeForTheRules) {
  // Worked on 20 m CW only: with rule S a 20 m CW spot is had, a 20 m SSB spot needed.
  world.countries["JA1ABC"] = 100;
  world.countries["JA2ABC"] = 100;
  // Band 5 is 20 m, mode 1 is CW, and the last argument says that the contact is not confirmed.
  world.Worked(100, 5, 1, false);
  EXPECT_EQ(SpotFrequencyDigits("14025.0"), "00014025000");
  EXPECT_EQ(Parse(ClusterLine("W3LPL", "14025.0", "JA1ABC")), SpotOutcome::kHave);
  EXPECT_EQ(Parse(ClusterLine("W3LPL", "14195.0", "JA2ABC")), SpotOutcome::kNeed);
}

TEST_F(Spots, LinesThatAreNotSpotsAreIgnored) {
  world.countries["JA1ABC"] = 100;
  world.tallies[100] = {};
  // The lines fail for different reasons: another marker, a marker in the wrong case, a point at
  // position 7 or 3, and too few words.
  const std::string lines[] = {
      "WWV de VE7CC <18>:   SFI=70, A=5, K=1",
      "dx de W3LPL:     14025.0  JA1ABC",
      ClusterLine("W3LPL", "144300.0", "JA1ABC"),
      ClusterLine("W3LPL", "14.025", "JA1ABC"),
      "DX de",
      "",
  };
  for (const auto& l : lines) EXPECT_EQ(Parse(l), SpotOutcome::kNotSpot) << l;
  EXPECT_TRUE(Listed().empty());
  // Lines that are no spots must be refused before the country lookup, so the world was not asked
  // once.
  EXPECT_EQ(world.resolved, 0);
}

TEST_F(Spots, DuplicatesAreListedOnce) {
  for (const char* c : {"JA1ABC", "K1ABC"}) world.countries[c] = 100;
  world.tallies[100] = {};
  EXPECT_EQ(Parse(ClusterLine("W3LPL", "14025.0", "JA1ABC")), SpotOutcome::kNeed);
  // Spotter and time are not part of the comparison: the same call on the same frequency is a
  // duplicate whoever reports it. The next line shows that 1 kHz of difference makes a new spot.
  EXPECT_EQ(Parse(ClusterLine("DL1XX", "14025.0", "JA1ABC", "", "1240Z")), SpotOutcome::kDuplicate);
  EXPECT_EQ(Parse(ClusterLine("W3LPL", "14026.0", "JA1ABC")), SpotOutcome::kNeed);
  EXPECT_EQ(Parse(ClusterLine("W3LPL", "14030.0", "K1ABC")), SpotOutcome::kNeed);
  // Not the last key any more, but still in the list.
  EXPECT_EQ(Parse(ClusterLine("W3LPL", "14025.0", "JA1ABC")), SpotOutcome::kDuplicate);
  EXPECT_EQ(Listed().size(), 3u);
}

TEST_F(Spots, ADroppedSpotStillBecomesTheLastKey) {
  world.countries["JA1ABC"] = 100;  // no tally: the record cannot be read
  EXPECT_EQ(Parse(ClusterLine("W3LPL", "14025.0", "JA1ABC")), SpotOutcome::kDropped);
  world.tallies[100] = {};
  // The tally can be read now and the spot would be needed, but the key remembered from the
  // dropped line matches first. A dropped spot is thus not judged again when it is repeated at
  // once.
  EXPECT_EQ(Parse(ClusterLine("W3LPL", "14025.0", "JA1ABC")), SpotOutcome::kDuplicate);
  EXPECT_TRUE(Listed().empty());
}

TEST_F(Spots, AlertsAndCountriesDecideWhatIsWanted) {
  for (const char* c : {"JA1ABC", "JA2ABC", "JA3ABC", "JA4ABC", "JA5ABC"}) world.countries[c] = 100;
  world.countries["MM0ABC"] = 999;
  world.countries["XX0ABC"] = 0;
  world.tallies[100] = {};
  // SpotAlerts holds two entries per band, CW before SSB. Band 5 and mode 2 give 2 * 4 + 1 = index
  // 9.
  station.config.SpotAlerts[2 * (5 - 1) + (2 - 1)] = "N";  // 20 m SSB not wanted
  struct Case {
    std::string freq, call;
    SpotOutcome want;
  };
  // The cases run against one list, so each pair of call and frequency must be new. JA4ABC may
  // come three times because its frequency differs each time.
  const Case cases[] = {
      {"14195.0", "JA1ABC", SpotOutcome::kDropped},   // 20 m SSB off
      {"14025.0", "JA2ABC", SpotOutcome::kNeed},      // 20 m CW on
      {"7195.0", "JA3ABC", SpotOutcome::kNeed},       // LSB counts as SSB
      {"3790.0", "JA4ABC", SpotOutcome::kNeed},       // 80 m phone
      {"430100.0", "JA4ABC", SpotOutcome::kNotSpot},  // point at position 7
      {"5357.0", "JA4ABC", SpotOutcome::kDropped},    // 60 m: no band
      {"14030.0", "MM0ABC", SpotOutcome::kDropped},   // country above 499
      {"14031.0", "XX0ABC", SpotOutcome::kDropped},   // no country
      {"14032.0", "ZZ9ZZZ", SpotOutcome::kDropped},   // unresolved
  };
  for (const auto& c : cases)
    EXPECT_EQ(Parse(ClusterLine("W3LPL", c.freq, c.call)), c.want) << c.call;
}

TEST(SpotRules, JudgeTallyByRuleAndConfirmation) {
  // The country is worked on 20 m CW only, confirmed as flagged.
  struct Case {
    char rule;
    const char* confirmed_rule;
    bool qsl;
    int band, mode;
    SpotVerdict want;
  };
  // S asks for the same band and mode, B for the same band in another mode too, M for the same
  // mode on another band too, and X for any contact. D drops the spot whatever was worked, and an
  // unknown letter such as Q leaves it needed. With "Y" only a confirmed contact counts: rule S on
  // band 5, mode 1 is kNeed without the QSL and kHave with it.
  const Case cases[] = {
      {'S', "Y", false, 5, 1, SpotVerdict::kNeed},   {'S', "N", false, 5, 1, SpotVerdict::kHave},
      {'S', "Y", true, 5, 1, SpotVerdict::kHave},    {'S', "N", false, 5, 2, SpotVerdict::kNeed},
      {'S', "N", false, 3, 1, SpotVerdict::kNeed},   {'B', "N", false, 5, 2, SpotVerdict::kHave},
      {'B', "N", false, 3, 1, SpotVerdict::kNeed},   {'M', "N", false, 3, 1, SpotVerdict::kHave},
      {'M', "N", false, 3, 2, SpotVerdict::kNeed},   {'X', "N", false, 11, 2, SpotVerdict::kHave},
      {'X', "Y", false, 11, 2, SpotVerdict::kNeed},  {'X', "Y", true, 1, 2, SpotVerdict::kHave},
      {'D', "N", true, 5, 1, SpotVerdict::kDropped}, {'Q', "N", true, 5, 1, SpotVerdict::kNeed},
      {'S', "", true, 5, 1, SpotVerdict::kNeed},  // neither "Y" nor "N": never had
  };
  for (const auto& c : cases) {
    ConfigRecord config;
    config.SpotRule = static_cast<uint8_t>(c.rule);
    config.SpotConfirmedRule = c.confirmed_rule;
    // A new world for each case keeps the tally down to this one contact.
    testing::FakeSpotWorld w;
    w.Worked(1, 5, 1, c.qsl);
    EXPECT_EQ(JudgeTally(config, w.tallies[1], c.band, c.mode), c.want)
        << c.rule << c.confirmed_rule << c.qsl << " band " << c.band << " mode " << c.mode;
  }
}

TEST(SpotRules, AllModesMeansCwSsbTtyAmtAndPacketOnly) {
  ConfigRecord config;
  config.SpotConfirmedRule = "N";
  for (int mode = 1; mode <= 8; ++mode) {
    testing::FakeSpotWorld w;
    w.Worked(1, 5, mode, false);
    // Modes 5, 7 and 8 are left out of the sum over modes, so a country worked only in one of them
    // is still needed under X and B.
    bool counts = mode <= 4 || mode == 6;
    for (char rule : {'X', 'B'}) {
      config.SpotRule = static_cast<uint8_t>(rule);
      EXPECT_EQ(JudgeTally(config, w.tallies[1], 5, 1),
                counts ? SpotVerdict::kHave : SpotVerdict::kNeed)
          << rule << " mode " << mode;
    }
  }
  // Bands above 11 never count for X.
  testing::FakeSpotWorld w;
  // The contact is confirmed, so only its band can be the reason that it does not count.
  w.Worked(1, 12, 1, true);
  config.SpotRule = 'X';
  EXPECT_EQ(JudgeTally(config, w.tallies[1], 5, 1), SpotVerdict::kNeed);
}

TEST_F(Spots, RuleDListsNothing) {
  station.config.SpotRule = 'D';
  world.countries["JA1ABC"] = 100;
  world.tallies[100] = {};
  // The country is unworked, so under rule S this same line would be needed.
  EXPECT_EQ(Parse(ClusterLine("W3LPL", "14025.0", "JA1ABC")), SpotOutcome::kDropped);
  EXPECT_TRUE(Listed().empty());
}

TEST_F(Spots, TheFiftyFirstSpotReplacesTheOldest) {
  world.tallies[100] = {};
  // All spots share one frequency, so the call alone tells them apart.
  auto call = [](int i) { return "JA" + std::to_string(i) + "AA"; };
  for (int i = 1; i <= 52; ++i) world.countries[call(i)] = 100;
  for (int i = 1; i <= 51; ++i)
    EXPECT_EQ(Parse(ClusterLine("W3LPL", "14025.0", call(i))), SpotOutcome::kNeed);
  EXPECT_TRUE(packet().spots.Wrapped());
  // Once wrapped, Count() is no longer the number of spots: the 51st went into the first place and
  // the count restarted at 1, while 50 entries are still listed.
  EXPECT_EQ(packet().spots.Count(), 1);
  std::vector<std::string> listed = Listed();
  ASSERT_EQ(listed.size(), 50u);
  EXPECT_EQ(SpotWord(listed.front(), 1), call(2));
  EXPECT_EQ(SpotWord(listed.back(), 1), call(51));
  // The replaced spot is no longer a duplicate.
  EXPECT_EQ(Parse(ClusterLine("W3LPL", "14025.0", call(1))), SpotOutcome::kNeed);
  EXPECT_EQ(SpotWord(Listed().front(), 1), call(3));
  // A dropped spot changes nothing, also once wrapped.
  std::vector<std::string> before = Listed();
  int count = packet().spots.Count();
  station.config.SpotRule = 'D';
  EXPECT_EQ(Parse(ClusterLine("W3LPL", "14025.0", call(52))), SpotOutcome::kDropped);
  EXPECT_EQ(Listed(), before);
  EXPECT_EQ(packet().spots.Count(), count);
}

TEST_F(Spots, NeededSpotsChimeThroughTheStream) {
  world.countries["JA1ABC"] = 100;
  world.countries["K1ABC"] = 101;
  world.tallies[100] = {};
  world.Worked(101, 5, 1, false);
  // The stream takes raw bytes, so the line end is added here, unlike in Parse.
  Feed(ClusterLine("W3LPL", "14025.0", "K1ABC") + "\r\n");
  EXPECT_TRUE(speaker.Events().empty()) << "a Have! spot is silent";
  Feed(ClusterLine("W3LPL", "14025.0", "JA1ABC") + "\r\n");
  console.Sleep({}, 1000);
  EXPECT_EQ(speaker.Events().size(), 10u);
  ASSERT_EQ(Listed().size(), 2u);
  // The verdict starts at offset 33, after the 16, 12 and 5 columns of call, frequency and time.
  // The silent spot is listed too, ahead of the needed one.
  EXPECT_EQ(Listed()[0].substr(33), " Have! ");
  EXPECT_EQ(Listed()[1].substr(33), " NEED! ");
}

}  // namespace
}  // namespace mx
