// The frequency and mode the entry screen sends to the radio, seen by a scripted transceiver.
#include <gtest/gtest.h>

#include "entry_loop_fixture.h"
#include "logdb/contact_record.h"
#include "platform/keys.h"
#include "radio/radio_control.h"
#include "radio_peer.h"
#include "serial/serial_port.h"

namespace mx::testing {
namespace {

namespace key = platform::key;

class EntryRadioTest : public EntryScreenTest {
 protected:
  void SetUp() override {
    EntryScreenTest::SetUp();
    peer_.Attach(st(), "C", 0, ';');
    st().config.RadioEnabled = 0;  // on after InitEntryState, so start-up reads nothing
    peer_.SetResponder(TextPeer("00014025000", '2'));
    ASSERT_TRUE(OpenRadio(st()));  // as the first reading at start-up does
  }
  RadioPeer peer_;
};

TEST_F(EntryRadioTest, FrequencyDigitsAndSideBandSentFromTheFrequencyField) {
  struct {
    const char* typed;
    const char* mode;
    const char* sent_freq;
    const char* sent_mode;  // family C: MD1 LSB, MD2 USB, MD3 CW
  } cases[] = {
      {"07.040", "SSB", "FA00007040000;", "MD1;"},
      {"14.2", "SSB", "FA00014200000;", "MD2;"},
      {"144.20", "CW ", "FA00144200000;", "MD3;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Init(false);
    st().config.RadioEnabled = 1;
    contact().SetMode(c.mode);
    peer_.ClearReceived();
    entry().current_field = 7;
    console().Type(c.typed).Press(key::kEnter);
    Pass();
    std::string got = peer_.ReceivedWith(c.sent_freq);
    EXPECT_NE(got.find(c.sent_mode), std::string::npos) << got;
    EXPECT_NE(got.find(c.sent_freq), std::string::npos) << got;
    EXPECT_LT(got.find(c.sent_mode), got.find(c.sent_freq));  // the mode goes first
  }
  EXPECT_EQ(contact().Band(), "144");
}

}  // namespace
}  // namespace mx::testing
