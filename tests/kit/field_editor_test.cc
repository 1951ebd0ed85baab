/*
 * Runs the picture-field editor, its drawing helper and the number reader against scripted keys on
 * a fake console. A test queues its key presses first and then calls the editor, which pulls them
 * through a KeyWaiter, so a script has to end with a key that makes the editor return. The checks
 * then look at the exit code, the edited string and the cells left on the screen. Where the state
 * during editing matters, a KeyWaiter wrapper samples the screen just before handing the next key
 * on.
 */
#include "kit/field_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/console_keys.h"
#include "kit/key_filter.h"
#include "platform/fake_console.h"

namespace mx::display {
namespace {

namespace key = platform::key;
using platform::KeyWord;

// Rows are filled by position, so a row that wants insert off must spell out the mode before it.
// Rows that give neither run in type-over mode with insert on.
struct EditCase {
  const char* name;
  const char* picture;
  const char* before;
  std::vector<KeyWord> keys;  // Enter is appended
  const char* after;
  EditMode mode = EditMode::kTypeOver;
  bool insert = true;
};

// Where char is signed, a byte of 0x80 or more is negative; the cast passes KeyForChar a value
// from 0 to 255 instead.
std::vector<KeyWord> Chars(const char* s) {
  std::vector<KeyWord> out;
  for (; *s; ++s) out.push_back(platform::KeyForChar(static_cast<uint8_t>(*s)));
  return out;
}

// Lets one script mix cursor keys and typed text in order: {kEnd} joined with Chars("/p") gives
// End, '/', 'p'.
std::vector<KeyWord> Join(std::initializer_list<std::vector<KeyWord>> parts) {
  std::vector<KeyWord> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class FieldEditorTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, and console_ is constructed from clock_ and keys_ from
  // console_, so none may move above the one it uses.
  platform::FakeClock clock_;
  platform::FakeConsole console_{clock_};
  ConsoleKeyWaiter keys_{console_};

  // Queues the whole script before the editor starts, then returns the editor's exit code; text is
  // changed in place.
  int Edit(const FieldSpec& spec, std::string& text, const std::vector<KeyWord>& script) {
    for (KeyWord k : script) console_.Press(k);
    return EditPictureField(console_, keys_, spec, EntryKeyFilter, text);
  }
};

// A refused key leaves the cursor where it was: under "&&&" the keys 5, a, 9 give "59 ", with 9 in
// the second cell. At the last cell the cursor stops advancing, so a, b, c in a two-cell field
// give "AC", as C replaces B.
TEST_F(FieldEditorTest, EditsByPictureAndMode) {
  const EditCase cases[] = {
      {"type-over clears the old value", ">>>>>>", "W1AW  ", Chars("k2"), "K2    "},
      {"cursor key first keeps the value", ">>>>>>", "W1AW  ", Join({{key::kEnd}, Chars("/p")}),
       "W1AW/P"},
      {"Right first edits in place, overwriting", ">>>>", "ABCD", Join({{key::kRight}, Chars("x")}),
       "AXCD", EditMode::kTypeOver, false},
      {"Left first edits in place", ">>>>", "AB  ", Join({{key::kLeft}, Chars("z")}), "ZAB "},
      {"edit-in-place mode never clears", "####", "ab  ", Chars("c"), "cab ",
       EditMode::kEditInPlace},
      {"'>' turns letters into capitals", ">>>", "   ", Chars("ab1"), "AB1"},
      {"'#' keeps case", "###", "   ", Chars("aB "), "aB "},
      {"'&' refuses anything but digits", "&&&", "   ", Chars("5a9"), "59 "},
      // Typed UTF-8 arrives as the code page's letter: "Mü" is 'M', 0x81.
      {"'#' takes the code page's letters", "###", "   ", {'M', 0x0081, 0x00E1}, "M\x81\xe1"},
      {"'>' keeps to ASCII", ">>>", "   ", {'M', 0x0081, 'x'}, "MX "},
      {"'>' refuses control characters", ">>", "  ", {platform::CtrlKey('B'), 'x'}, "X "},
      {"skipped picture characters are not stored", "&&/&&/&&", "      ", Chars("123192"),
       "123192"},
      {"Home then Del deletes the first character",
       ">>>>",
       "ABCD",
       {key::kHome, key::kDel},
       "BCD "},
      {"Backspace deletes before the cursor", ">>>>", "ABCD", Join({{key::kEnd, key::kBackspace}}),
       "ABD "},
      {"typing at the last position replaces it", ">>", "  ", Chars("abc"), "AC"},
      {"overwrite mode replaces under the cursor", ">>>>", "ABCD",
       Join({{key::kHome}, Chars("xy")}), "XYCD", EditMode::kTypeOver, false},
      {"Ins switches insert off", ">>>>", "ABCD", Join({{key::kHome, key::kIns}, Chars("x")}),
       "XBCD"},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    // All rows share one console, and a row may press Ins, so the insert state is set afresh for
    // every row instead of carrying over.
    console_.SetInsertState(c.insert);
    FieldSpec spec{5, 4, c.picture, 0x4E, 0x1F, c.mode, {}};
    std::string text = c.before;
    std::vector<KeyWord> script = c.keys;
    script.push_back(key::kEnter);
    // 28 is the code EntryKeyFilter gives Enter, so this also shows that no earlier key in the
    // script ended the edit with another code.
    EXPECT_EQ(Edit(spec, text, script), 28);
    EXPECT_EQ(text, c.after);
  }
}

TEST_F(FieldEditorTest, DrawsInEditColoursWhileEditingAndNormalAfterwards) {
  FieldSpec spec{2, 4, "&&/&&/&&", 0x4E, 0x1F, EditMode::kTypeOver, {}};
  std::string text = "021593";
  console_.Press(key::kTab);
  EXPECT_EQ(EditPictureField(console_, keys_, spec, EntryKeyFilter, text), 15);
  // Screen columns count from 1 and string offsets from 0, so column 2 is offset 1. The six stored
  // digits take eight cells because the picture adds two slashes.
  EXPECT_EQ(console_.Screen().RowText(4).substr(1, 8), "02/15/93");
  EXPECT_EQ(console_.Screen().Get(4, 4).attr, 0x1F);
  // While editing the field shows in the edit colours with the cursor on its first digit.
  console_.Press(platform::KeyForChar('1'));
  // attr is overwritten at every wait and ends as the colour before the last key. cursor_col keeps
  // its first reading; 0 can mean "not read yet" because columns start at 1.
  struct Peek : KeyWaiter {
    platform::FakeConsole& c;
    KeyWaiter& inner;
    uint8_t attr = 0;
    int cursor_col = 0;
    Peek(platform::FakeConsole& c, KeyWaiter& inner) : c(c), inner(inner) {}
    KeyWord WaitKey() override {
      attr = c.Screen().Get(4, 4).attr;
      if (cursor_col == 0) cursor_col = c.Screen().Cursor().col;
      return inner.WaitKey();
    }
  } peek(console_, keys_);
  console_.Press(key::kEsc);
  EXPECT_EQ(EditPictureField(console_, peek, spec, EntryKeyFilter, text), 1);
  EXPECT_EQ(peek.attr, 0x4E);
  EXPECT_EQ(peek.cursor_col, 2);
  // Esc returns 1 but does not bring back the old date: the typed 1 had already cleared it, and
  // the edited text is handed back.
  EXPECT_EQ(text, "1     ");
}

// Four keys mean four waits. The field starts at column 2, so the digits go to columns 2, 3 and 5,
// and Enter is awaited at column 6; column 4 holds the slash.
TEST_F(FieldEditorTest, CursorSkipsPictureLiterals) {
  // After two digits the cursor jumps over the "/" to the third digit's cell.
  FieldSpec spec{2, 4, "&&/&&/&&", 0x4E, 0x1F, EditMode::kTypeOver, {}};
  std::string text;
  struct Track : KeyWaiter {
    platform::FakeConsole& c;
    KeyWaiter& inner;
    std::vector<int> cols;
    Track(platform::FakeConsole& c, KeyWaiter& inner) : c(c), inner(inner) {}
    KeyWord WaitKey() override {
      cols.push_back(c.Screen().Cursor().col);
      return inner.WaitKey();
    }
  } track(console_, keys_);
  for (KeyWord k : Chars("123")) console_.Press(k);
  console_.Press(key::kEnter);
  EditPictureField(console_, track, spec, EntryKeyFilter, text);
  EXPECT_EQ(track.cols, (std::vector<int>{2, 3, 5, 6}));
}

// Four digits for six digit cells: both slashes are still drawn and the last two cells stay blank.
// Get takes the column first, so (9, 4) is the field's eighth and last cell.
TEST(DrawPicturedTest, DisplayOnlyDrawsUnderThePicture) {
  platform::ScreenBuffer screen;
  DrawPictured(screen, 2, 4, "1231", "&&/&&/&&", 0x1F);
  EXPECT_EQ(screen.RowText(4).substr(1, 8), "12/31/  ");
  EXPECT_EQ(screen.Get(9, 4).attr, 0x1F);
}

TEST(NumberTextTest, ReadsRealNumbers) {
  struct {
    const char* text;
    bool ok;
    double value;
  } cases[] = {{"212", true, 212}, {" 1,000", true, 1000}, {"$5", true, 5},   {"-40", true, -40},
               {"  ", true, 0},    {"1-2", false, 0},      {"3.5", true, 3.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts at -1 so that the blank text, which must read as 0, passes only if the call really
    // stores a value.
    double v = -1;
    EXPECT_EQ(ReadNumberText(c.text, &v), c.ok);
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value);
    }
  }
}

// The '#' picture accepts letters in a plain field, so it is the number editor that turns the x
// away here. Without that refusal the three cells would fill with "1x-" and the later keys would
// act on other text.
TEST_F(FieldEditorTest, NumberFieldRefusesLettersAndStaysUntilTheTextReads) {
  FieldSpec spec{49, 11, "###", 0x0F, 0x0F, EditMode::kTypeOver, {}};
  std::string text;
  double v = 0;
  // "1-2" does not read: the editor stays; End (on the full field's last cell), Del and
  // Backspace leave "1", then Enter.
  for (KeyWord k : Chars("1x-2")) console_.Press(k);
  console_.Press(key::kEnter).Press(key::kEnd).Press(key::kDel).Press(key::kBackspace);
  console_.Press(key::kEnter);
  EXPECT_EQ(EditNumberField(console_, keys_, spec, text, &v), 28);
  EXPECT_DOUBLE_EQ(v, 1);
}

}  // namespace
}  // namespace mx::display
