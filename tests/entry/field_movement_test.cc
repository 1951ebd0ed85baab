#include "entry_loop_fixture.h"
#include "logdb/contact_record.h"
#include "platform/keys.h"

namespace mx::testing {
namespace {

namespace key = platform::key;

TEST_F(EntryScreenTest, CallSignIsTypedInCapitalsAndTabMovesOn) {
  entry().current_field = 3;
  console().Type("w1aw").Press(key::kTab);
  EXPECT_EQ(Pass(), 15);
  EXPECT_EQ(contact().Call(), "W1AW       ");
  EXPECT_EQ(entry().current_field, 4);
  EXPECT_EQ(Cells(16, 4, 11), "W1AW       ");
}

TEST_F(EntryScreenTest, EscEndsTheEditWithExitKeyOne) {
  entry().current_field = 3;
  console().Type("K1").Press(key::kEsc);
  EXPECT_EQ(Pass(), 1);
  EXPECT_EQ(entry().current_field, 3);
}

}  // namespace
}  // namespace mx::testing
