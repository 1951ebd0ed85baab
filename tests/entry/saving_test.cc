// Saving the contact: Enter on the save position with its question, F10 without it, the
// frozen date and time under Autopilot, and what stays in the entry afterwards.
#include "clock/clock_fields.h"
#include "entry_loop_fixture.h"
#include "logdb/contact_record.h"
#include "platform/keys.h"

namespace mx::testing {
namespace {

namespace key = platform::key;

class SavingTest : public EntryScreenTest {
 protected:
  void SetUp() override {
    EntryScreenTest::SetUp();
    st().config.OfferQslLabel = "N";
    OpenLog();
    st().config.StartInUtc = "N";
    Init(true);
    UpdateClockFields(st());  // 1993-02-15 12:00 local
  }
  // A whole contact typed on the entry row under Autopilot, up to the save question.
  void TypeContact() {
    console().Type("w1aw").Press(key::kEnter);  // call: frozen date and time taken here
    Pass();
    t_.clock.Advance(5 * 60 * 1000);
    UpdateClockFields(st());  // the clock moves on meanwhile
    console().Type("599").Press(key::kEnter).Press(key::kEnter);
    console().Type("Hiram").Press(key::kEnter);
    console().Type("Newington").Press(key::kEnter);
    console().Type("y").Press(key::kEnter).Press(key::kEnter);
  }
};

TEST_F(SavingTest, EnterOnTheSavePositionAsksAndStores) {
  entry().current_field = 3;
  TypeContact();
  console().Type("y");  // "Add this record?"
  Run();
  EXPECT_TRUE(spy_.seen.empty());  // the message box reads the keyboard itself
  std::vector<ContactRecord> log = Stored();
  ASSERT_EQ(log.size(), 1u);
  const ContactRecord& c = log[0];
  EXPECT_EQ(c.Call(), "W1AW       ");
  EXPECT_EQ(c.Date(), "930215");
  EXPECT_EQ(c.Time(), "1200");  // frozen when the call was entered
  EXPECT_EQ(contact().Time(), "1205");
  EXPECT_EQ(c.RstSent(), "599");
  EXPECT_EQ(c.RstReceived(), "599");
  EXPECT_EQ(c.Band(), "20 ");
  EXPECT_EQ(c.Mode(), "SSB");
  EXPECT_EQ(c.Name().substr(0, 5), "Hiram");
  EXPECT_EQ(c.Qth().substr(0, 9), "Newington");
  EXPECT_EQ(c.QslSent(), "Y");
  EXPECT_EQ(c.QslReceived(), "N");  // Enter on the blank letter made it N
  // Name and location are cleared for the next contact; the rest stays.
  EXPECT_EQ(contact().Name(), std::string(20, ' '));
  EXPECT_EQ(contact().Qth(), std::string(30, ' '));
  EXPECT_EQ(Cells(56, 4, 8), std::string(8, ' '));
  EXPECT_EQ(contact().Call(), "W1AW       ");
  EXPECT_EQ(contact().RstSent(), "599");
  EXPECT_EQ(entry().current_field, 3);
}

TEST_F(SavingTest, AnswerOtherThanYStoresNothingAndKeepsTheEntry) {
  entry().current_field = 3;
  TypeContact();
  console().Type("n");
  Run();
  EXPECT_TRUE(Stored().empty());
  EXPECT_EQ(contact().Name().substr(0, 5), "Hiram");
  EXPECT_EQ(entry().current_field, 3);
}

TEST_F(SavingTest, QuickSaveFillsBlankQslLettersWithN) {
  contact().SetCall("K1ABC");
  contact().SetRstSent("59 ");
  contact().SetRstReceived("57 ");
  entry().frozen_date = "930214";
  entry().frozen_time = "2359";
  entry().current_field = 10;
  console().Press(key::F(10));
  Run();
  std::vector<ContactRecord> log = Stored();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].QslSent(), "N");
  EXPECT_EQ(log[0].QslReceived(), "N");
  EXPECT_EQ(log[0].Date(), "930214");
  EXPECT_EQ(entry().current_field, 3);
}

TEST_F(SavingTest, QuickSaveOfAnInvalidModeShowsTheRecordErrorAndStoresNothing) {
  contact().SetCall("K1ABC");
  contact().SetRstReceived("57 ");
  contact().SetMode("XYZ");
  entry().current_field = 10;
  console().Press(key::F(10)).Press(key::kEnter).Press(key::kEnter);  // closes both windows
  Run();
  EXPECT_TRUE(Stored().empty());
  EXPECT_TRUE(spy_.Saw("Mode Error"));
  EXPECT_TRUE(spy_.Saw("Record Error"));
}

TEST_F(SavingTest, NoSaveWhileAReturnFieldIsPending) {
  contact().SetCall("K1ABC");
  entry().current_field = 17;
  entry().return_field = 3;
  entry().exit_key = 28;
  Pass();
  EXPECT_TRUE(Stored().empty());
  EXPECT_EQ(entry().current_field, 1);
}

TEST_F(SavingTest, LabelQuestionForACardToSend) {
  st().config.OfferQslLabel = "Y";
  entry().current_field = 3;
  TypeContact();
  console().Type("y").Type("n");  // add it; no label
  Run();
  EXPECT_EQ(Stored().size(), 1u);
  ASSERT_EQ(spy_.seen.size(), 1u);  // PRTLABEL.WIN waited for its answer
}

}  // namespace
}  // namespace mx::testing
