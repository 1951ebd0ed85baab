// Store operations that fail on the screens that run them (F10 on the entry screen, a save in
// the editor, a delete in the browser), over a file system that answers ENOSPC or EIO: each
// says in a box on the screen what was not done and why (the file, the operation, the
// system's reason), and leaves the log and the counters exactly as they were.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "base/unwind.h"
#include "browse/browse_contacts.h"
#include "browse_station.h"
#include "editor/edit_contact.h"
#include "entry/entry_screen.h"
#include "entry/save_contact.h"
#include "kit/message_box.h"
#include "stats/counters.h"

namespace mx::testing {
namespace {

namespace key = platform::key;

enum class Op { kSave, kEdit, kDelete };

struct Case {
  Op op;
  const char* file;  // the failing file
  int call;          // its n-th write or sync of the operation
  int sys_errno;
  const char* what;  // "write" or "sync", as the message names it
};

const Case kCases[] = {
    {Op::kSave, "MARANTIX.DAT", 1, ENOSPC, "write"},  // the new slot
    {Op::kSave, "MARANTIX.DAT", 2, EIO, "sync"},
    {Op::kSave, "COUNTRY.PBF", 1, EIO, "write"},  // the contact stored, its counting fails
    {Op::kSave, "MASTOTL.PBF", 1, ENOSPC, "write"},
    {Op::kSave, "MASTOTL.PBF", 2, EIO, "sync"},
    {Op::kEdit, "MARANTIX.DAT", 1, ENOSPC, "write"},
    {Op::kEdit, "MARANTIX.DAT", 2, EIO, "sync"},
    {Op::kEdit, "COUNTRY.PBF", 1, EIO, "write"},  // the band moved, its counters not
    {Op::kEdit, "COUNTRY.PBF", 2, EIO, "sync"},
    {Op::kDelete, "MARANTIX.DAT", 1, EIO, "write"},
    {Op::kDelete, "MARANTIX.DAT", 2, ENOSPC, "sync"},
    {Op::kDelete, "COUNTRY.PBF", 1, EIO, "write"},  // deleted, its counters not taken out
    {Op::kDelete, "MASTOTL.PBF", 1, EIO, "sync"},
};

BrowseParams FullScreen() {
  BrowseParams p;
  p.full_screen = true;
  return p;
}

const char* Name(Op op) {
  return op == Op::kSave ? "F10" : op == Op::kEdit ? "edit" : "delete";
}

class FailedStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t_.AddContact(MakeContact("W1ABC", "930215", "1200", "JIM", 3, "20"));
    t_.AddContact(MakeContact("JA1ZZ", "240603", "0915", "HIRO", 5, "20", "SSB", "Y"));
    InitEntryState(st());
    st().entry.autopilot = false;
    st().log->hooks.check_fields = [](ContactRecord&, int) { return true; };
  }
  Station& st() { return *t_.station; }

  // Runs the operation with the fault armed; each screen waits for its own key.
  void Run(const Case& c) {
    t_.fs.FailAt(c.call, c.sys_errno, /*sticky=*/false, c.file);
    auto [recno, record] = t_.All(1)[1];  // W1ABC
    switch (c.op) {
      case Op::kSave:
        t_.console.Press(key::kEnter);  // the failure box
        st().contact = MakeContact("DL1XY", "260110", "1500", "HANS", 3, "40", "CW");
        st().entry.country = 3;
        QuickSave(st());
        break;
      case Op::kEdit:
        for (int i = 0; i < 5; ++i) t_.console.Press(key::kTab);  // to the band
        for (int i = 0; i < 3; ++i) t_.console.Press(key::kDel);
        t_.console.Type("40").Press(key::kCtrlEnter).Press(key::kEnter);
        EditContact(st(), record, recno, true);
        break;
      case Op::kDelete:
        t_.console.Press(platform::AltKey('D')).Type("Y").Press(key::kEnter).Press(key::kEsc);
        BrowseContacts(st(), FullScreen());
        break;
    }
    t_.fs.Heal();
  }
  // Whether a screen shown while a key was waited for holds the box's text, line by line.
  bool Shown(const std::string& text) {
    std::vector<std::string> lines = display::WordWrap(text, 30);
    for (const platform::CellGrid& g : t_.snapshots.screens) {
      bool all = true;
      for (size_t i = 0; i < lines.size() && all; ++i)
        all = GridText(g, 31, 11 + static_cast<int>(i), static_cast<int>(lines[i].size())) ==
              lines[i];
      if (all) return true;
    }
    return false;
  }

  BrowseStation t_;
};

TEST_F(FailedStoreTest, EachFailureIsSaidWithItsCauseAndChangesNothing) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(Name(c.op)) + ", " + c.what + " " + c.file);
    std::vector<std::pair<int32_t, ContactRecord>> log = t_.All();
    std::vector<uint8_t> countries = t_.FileBytes("COUNTRY.PBF");
    std::vector<uint8_t> totals = t_.FileBytes("MASTOTL.PBF");
    t_.snapshots.screens.clear();
    Run(c);
    std::string what = c.op == Op::kSave   ? "The contact was not saved"
                       : c.op == Op::kEdit ? "The changes were not saved"
                                           : "The contact was not deleted";
    EXPECT_TRUE(Shown(what + ": " + c.what + " " + t_.dir + c.file + ": " +
                      std::strerror(c.sys_errno) + "."));
    EXPECT_EQ(t_.All(), log);
    EXPECT_EQ(t_.FileBytes("COUNTRY.PBF"), countries);
    EXPECT_EQ(t_.FileBytes("MASTOTL.PBF"), totals);
    EXPECT_FALSE(st().log->Broken());
    if (c.op == Op::kSave) {
      EXPECT_EQ(st().contact.Call(), "DL1XY      ") << "the entry keeps the contact";
      EXPECT_EQ(st().contact.Name().substr(0, 4), "HANS");
    }
    EXPECT_EQ(t_.console.KeysLeft(), 0u);
  }
  // Another try, with the disk mended, stores the contact and counts it.
  int worked = t_.CountryOf(3).Worked(BandNumber("40"), ModeNumber("CW "));
  st().entry.country = 3;
  QuickSave(st());
  EXPECT_EQ(t_.All().size(), 3u);
  EXPECT_EQ(t_.CountryOf(3).Worked(BandNumber("40"), ModeNumber("CW ")), worked + 1);
}

TEST_F(FailedStoreTest, CountersThatCannotBePutBackEndTheRunNamingBothCauses) {
  t_.fs.FailAt(1, EIO, /*sticky=*/true, "COUNTRY.PBF");  // the undo's writes fail as well
  st().contact = MakeContact("DL1XY", "260110", "1500", "HANS", 3, "40", "CW");
  st().entry.country = 3;
  try {
    QuickSave(st());
    ADD_FAILURE() << "the run goes on over counters it cannot trust";
  } catch (const RunTimeIoError& e) {
    std::string text = e.what();
    EXPECT_NE(text.find("write " + t_.dir + "COUNTRY.PBF: " + std::strerror(EIO)),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("could not be put back"), std::string::npos) << text;
  }
  t_.fs.Heal();
}

TEST_F(FailedStoreTest, ADeleteWhoseFlushFailsIsDoneAndSaysTheLogWillBeRebuilt) {
  // The delete's slot write and sync go through; marking the log clean afterwards fails.
  t_.fs.FailAt(3, EIO, /*sticky=*/false, "MARANTIX.DAT");
  t_.console.Press(platform::AltKey('D')).Type("Y").Press(key::kEnter).Press(key::kEsc);
  BrowseContacts(st(), FullScreen());
  t_.fs.Heal();
  EXPECT_TRUE(Shown("The log will be rebuilt at the next start: sync " + t_.dir +
                    "MARANTIX.DAT: " + std::strerror(EIO) + "."));
  EXPECT_EQ(t_.All().size(), 1u);
}

}  // namespace
}  // namespace mx::testing
