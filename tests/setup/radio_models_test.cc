// The radio table against the families' own rules (radio/radio_family): each entry's letter,
// CI-V address, terminator and rate must be what that family reads and the set-up accepts.
#include "setup/radio_models.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "config/default_config.h"
#include "radio/radio_family.h"
#include "setup/setup_fields.h"

namespace mx {
namespace {

// The letter of the addressed-frame family that speaks to address a, if any.
char LetterOfAddress(uint8_t a) {
  for (char c = 'D'; c <= 'S'; ++c)
    if (RadioAddress(c) == a) return c;
  return 0;
}

std::string Hex2(uint8_t b) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02X", b);
  return buf;
}

TEST(RadioModels, EveryEntryFollowsItsFamilysRules) {
  std::set<std::string> names;
  for (const RadioModel& r : RadioModels()) {
    std::string name = std::string(r.make) + " " + r.model;
    SCOPED_TRACE(name);
    EXPECT_TRUE(names.insert(name).second) << "listed twice";
    RadioKind kind = KindOf(r.family);
    ASSERT_TRUE(kind == RadioKind::kText || kind == RadioKind::kAddressed)
        << "only families whose frames these radios speak as they stand";
    EXPECT_FALSE(r.variant) << "the variant belongs to families T and U";

    // The terminator is the byte that ends the family's own frames ("IF;", FE FE .. FD).
    EXPECT_EQ(FamilyTerminator(r.family),
              static_cast<uint8_t>(ReadRequestsOf(r.family, r.variant).first.back()));

    // Applied to a default record and settings holding another radio's address, every field
    // still passes the set-up's checks, and the logger then speaks to the radio at the
    // address it comes with (other programs on the bus know it by that one).
    SetupModel m{DefaultConfig({41.714775, -72.72726}, 5), StationSettings{}};
    m.settings.civ_address = 0xA2;
    ApplyRadioModel(r, m.config, m.settings);
    auto bad = FirstInvalidField(m);
    EXPECT_FALSE(bad.has_value()) << (bad ? bad->second : "");
    EXPECT_EQ(m.config.RadioFamily, std::string(1, r.family));
    EXPECT_EQ(m.config.RadioBaud, r.baud);
    EXPECT_EQ(m.config.RadioParity, 0);
    EXPECT_EQ(m.config.RadioStopBits, r.stop_bits);
    EXPECT_EQ(m.config.RadioTerminator, FamilyTerminator(r.family));
    EXPECT_TRUE(RadioModelApplied(r, m.config, m.settings));
    if (kind == RadioKind::kAddressed) {
      ASSERT_NE(r.civ_address, 0);
      uint8_t spoken = m.settings.civ_address ? static_cast<uint8_t>(m.settings.civ_address)
                                              : RadioAddress(r.family);
      EXPECT_EQ(spoken, r.civ_address);
      if (char native = LetterOfAddress(r.civ_address)) {
        EXPECT_EQ(r.family, native) << "a radio at a letter's address is given that letter";
        EXPECT_EQ(m.settings.civ_address, 0) << "the letter says it: the setting stays empty";
      }
      EXPECT_EQ(std::string(r.on_radio).find("CI-V address"), std::string::npos)
          << "the radio keeps its own address";
      EXPECT_NE(RadioModelSummary(r).find("CI-V address " + Hex2(r.civ_address)),
                std::string::npos);
    } else {
      EXPECT_EQ(r.civ_address, 0);
      EXPECT_EQ(m.settings.civ_address, 0) << "an address left from an Icom radio is cleared";
    }

    EXPECT_LE(RadioModelItem(r).size(), 51u) << "wider than the pick list";
    EXPECT_LE(RadioModelSummary(r).size(), 80u) << "wider than the status line";
  }
  EXPECT_FALSE(names.empty());
}

}  // namespace
}  // namespace mx
