/*
 * Runs the set-up screen: draws a page of the field table, edits one field at a time and applies
 * each edit to the document's model. Run holds the typed text apart from the model; EditCurrent
 * returns the action of the key that ended the edit, ApplyField checks and stores the text, and
 * Move picks the next field. current_ and page_ have to agree, which is why page changes go
 * through GoTo. The drawing methods read the model, so it must be updated before they are called.
 */
#include "setup/setup_editor.h"

#include <algorithm>

#include "base/unwind.h"
#include "kit/field_editor.h"
#include "kit/framed_window.h"
#include "kit/message_box.h"
#include "kit/pick_list.h"
#include "platform/console.h"
#include "platform/keys.h"
#include "setup/radio_models.h"

namespace mx {
namespace {

namespace key = platform::key;

constexpr int kStatusRow = 23;
constexpr int kKeyRow = 25;

std::string Fit(std::string s, size_t n) {
  if (s.size() > n) s.resize(n);
  return s;
}

}  // namespace

platform::KeyWord SetupKeyWaiter::WaitKey() {
  for (;;) {
    if (auto k = console_.TakeKey()) return *k;
    if (console_.QuitRequested()) throw QuitRequested();
    console_.WaitInput({}, -1);
  }
}

SetupEditor::SetupEditor(platform::Console& console, display::KeyWaiter& keys,
                         platform::FileSystem& fs, SetupDocument& doc)
    : console_(console), keys_(keys), fs_(fs), doc_(doc) {}

uint8_t SetupEditor::Attr(uint8_t colour, uint8_t mono) const {
  return console_.Monochrome() ? mono : colour;
}

size_t SetupEditor::FirstOfPage(int page) const {
  const auto& fields = SetupFields();
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].page == page) return i;
  return 0;
}

// The next or previous field of the same page, wrapping at the page's ends.
size_t SetupEditor::Step(size_t index, int direction) const {
  // Walks the table modulo its size; adding n - 1 steps back without taking the unsigned index
  // below zero. The loop ends because the starting field is itself on the page, and a page's only
  // field returns itself.
  const auto& fields = SetupFields();
  int page = fields[index].page;
  size_t n = fields.size();
  size_t i = index;
  do {
    i = direction > 0 ? (i + 1) % n : (i + n - 1) % n;
  } while (fields[i].page != page);
  return i;
}

// Scans in table order for a field in the same screen column on a further row. From the 160 m CW
// switch, Down passes the SSB switch beside it and stops at 80 m CW. Past the column's end it
// falls back to Step: Down from the last satellite frequency goes to the 160 m frequency, the next
// field in the table.
size_t SetupEditor::StepInColumn(size_t index, int direction) const {
  const auto& fields = SetupFields();
  const SetupField& f = fields[index];
  for (size_t i = Step(index, direction); i != index; i = Step(i, direction)) {
    const SetupField& o = fields[i];
    if (o.field_col == f.field_col && (direction > 0 ? o.row > f.row : o.row < f.row)) return i;
    if (direction > 0 ? i < index : i > index) break;  // wrapped: leave the column
  }
  return Step(index, direction);
}

// Notes and messages stop short of a column of fields further right on the same page.
int SetupEditor::RightLimit(size_t index) const {
  const auto& fields = SetupFields();
  const SetupField& f = fields[index];
  int limit = platform::kScreenCols;
  // The limit is the last usable column and leaves one blank before the next label. For the TNC
  // parity field at column 28, the spot grid's labels at 56 give 54; its note starts at 28 + 1 + 2
  // = 31, so 54 - 31 + 1 = 24 characters fit.
  for (const SetupField& o : fields)
    if (o.page == f.page && o.label_col > f.field_col) limit = std::min(limit, o.label_col - 2);
  return limit;
}

// Redraws only when the page changes; a caller that may stay on the page has to redraw for itself,
// as Save does.
void SetupEditor::GoTo(size_t index) {
  current_ = index;
  if (SetupFields()[index].page != page_) {
    page_ = SetupFields()[index].page;
    DrawScreen();
  }
}

void SetupEditor::DrawScreen() {
  platform::ScreenBuffer& screen = console_.Screen();
  screen.Clear(Attr(0x1F, 0x0F));
  std::string title = " Marantix Setup  -  " + doc_.path + " ";
  screen.WriteText(1, 1, Fit(title, 80), Attr(0x1E, 0x0F));
  int col = 2;
  for (int p = 0; p < kPageCount; ++p) {
    std::string tab = std::string(" ") + SetupPageTitle(p) + " ";
    screen.WriteText(col, 2, tab, p == page_ ? Attr(0x70, 0x70) : Attr(0x17, 0x07));
    col += static_cast<int>(tab.size());
  }
  screen.WriteText(1, 3, std::string(80, static_cast<char>(196)), Attr(0x17, 0x07));
  std::string keys = " F1 Help   F2 List   PgUp/PgDn Page   F10 Save   Esc Leave";
  keys.resize(80, ' ');
  screen.WriteText(1, kKeyRow, keys, Attr(0x30, 0x70));
  DrawPage();
}

void SetupEditor::DrawPage() {
  platform::ScreenBuffer& screen = console_.Screen();
  // Clears rows 4 to 22, between the tabs and the status row, so nothing of a longer earlier note
  // or message remains.
  screen.Fill(1, 4, 80, kStatusRow - 4, {' ', Attr(0x1F, 0x0F)});
  for (const SetupText& t : SetupPageTexts(page_))
    screen.WriteText(t.col, t.row, t.text, Attr(0x17, 0x07));
  const auto& fields = SetupFields();
  for (size_t i = 0; i < fields.size(); ++i) {
    const SetupField& f = fields[i];
    if (f.page != page_) continue;
    if (!f.label.empty()) screen.WriteText(f.label_col, f.row, f.label, Attr(0x17, 0x07));
    std::string value = f.get(doc_.model);
    value.resize(static_cast<size_t>(f.width), ' ');
    screen.WriteText(f.field_col, f.row, value, Attr(0x1F, 0x0F));
    if (f.note) {
      int col = f.field_col + f.width + 2;
      int room = RightLimit(i) - col + 1;
      if (room > 0)
        screen.WriteText(col, f.row, Fit(f.note(doc_.model), static_cast<size_t>(room)),
                         Attr(0x13, 0x07));
    }
  }
  if (page_ == kPageScreen) DrawSample(doc_.model.config);
  DrawStatus();
}

// The entry row's look with the colours chosen: the field being edited and a finished one.
void SetupEditor::DrawSample(const ConfigRecord& c) {
  // The background goes in the high half and the text colour in the low half: background 4 with
  // text 14 gives 0x4E. The masks keep a value out of range from spilling into the other bits.
  uint8_t edit = static_cast<uint8_t>(((c.EditBackground & 0x07) << 4) | (c.EditForeground & 0x0F));
  if (console_.Monochrome() || c.ForceMonochrome) edit = 0x70;
  platform::ScreenBuffer& screen = console_.Screen();
  screen.WriteText(3, 9, "Sample of the entry row:", Attr(0x17, 0x07));
  screen.WriteText(3, 11, "12/20/26 2019 ", Attr(0x1F, 0x0F));
  screen.WriteText(17, 11, "W1AW       ", edit);
  screen.WriteText(29, 11, " 599 599 20  14.025", Attr(0x1F, 0x0F));
  screen.WriteText(3, 12, "(the call is the field being edited)", Attr(0x17, 0x07));
}

// While a colour is typed the sample follows the digits on the screen (the field editor has
// drawn them before it waits), so the operator sees the colour before leaving the field.
platform::KeyWord SetupEditor::PreviewKeys::WaitKey() {
  SetupEditor& e = editor_;
  if (e.page_ == kPageScreen) {
    const SetupField& f = SetupFields()[e.current_];
    std::string typed;
    for (int i = 0; i < f.width; ++i)
      typed.push_back(static_cast<char>(e.console_.Screen().Get(f.field_col + i, f.row).ch));
    // The typed digits are tried on a copy, so a preview does not change the document. Text the
    // field refuses leaves the last sample standing.
    SetupModel preview = e.doc_.model;
    if (ApplyField(f, preview, typed).empty()) e.DrawSample(preview.config);
  }
  return e.keys_.WaitKey();
}

void SetupEditor::DrawStatus() {
  std::string s = status_;
  s.resize(80, ' ');
  console_.Screen().WriteText(1, kStatusRow, s, Attr(0x1E, 0x0F));
}

// Shows the message beside the field, cut to the room there, and again in the status row with the
// field's name. With no room beside the field the status row alone carries it. The strip is
// blanked first because a longer note may be standing in it.
void SetupEditor::ShowFieldMessage(size_t index, const std::string& message) {
  const SetupField& f = SetupFields()[index];
  int col = f.field_col + f.width + 2;
  int room = RightLimit(index) - col + 1;
  platform::ScreenBuffer& screen = console_.Screen();
  if (room > 0) {
    screen.Fill(col, f.row, room, 1, {' ', Attr(0x1F, 0x0F)});
    screen.WriteText(col, f.row, Fit(message, static_cast<size_t>(room)), Attr(0x4F, 0x70));
  }
  status_ = (f.label.empty() ? std::string("Spot alert") : f.label) + ": " + message;
  DrawStatus();
  if (IsExactly(doc_.model.config.ErrorBeep, "Y")) console_.Bell();
}

void SetupEditor::ShowHelp(size_t index) {
  const SetupField& f = SetupFields()[index];
  std::vector<std::string> lines = display::WordWrap(f.help, 56);
  display::FrameSpec spec;
  spec.left = 10;
  spec.right = 70;
  spec.top = 6;
  // The text takes rows 1 to n of the box, a blank row follows and the prompt stands on n + 2:
  // four lines of help put the bottom at 6 + 4 + 3 = 13.
  spec.bottom = std::min(24, 6 + static_cast<int>(lines.size()) + 3);
  spec.window_attr = 0x70;
  spec.frame_attr = Attr(0x74, 0x70);
  spec.title_attr = Attr(0x74, 0x70);
  spec.title = " " + (f.label.empty() ? std::string("Spot alert") : f.label) + " ";
  platform::ScreenBuffer& screen = console_.Screen();
  platform::CursorState cursor = screen.Cursor();
  auto box = display::FramedWindow::Open(screen, spec);
  if (!box) return;
  for (size_t i = 0; i < lines.size(); ++i)
    box->WriteAt(2, static_cast<int>(i) + 1, lines[i], 0x70);
  box->WriteAt(17, static_cast<int>(lines.size()) + 2, "Press any key to continue",
               Attr(0x74, 0x70));
  screen.SetCursorShape(platform::CursorShape::kHidden);
  keys_.WaitKey();
  box->Close();
  screen.SetCursor(cursor.col, cursor.row);
  screen.SetCursorShape(cursor.shape);
}

// F2 on the radio family: the radios by make and model, and last the protocol families for
// any other radio. A radio chosen fills its settings on the page and says what is left to set
// on the radio.
bool SetupEditor::PickRadio(std::string* letter) {
  std::span<const RadioModel> models = RadioModels();
  std::vector<std::string> items;
  // Starts on the last entry, "Other radio", whose index equals the number of models. The first
  // model whose settings are already in place takes over; later ones with the same settings do
  // not.
  int initial = static_cast<int>(models.size());
  for (const RadioModel& r : models) {
    bool current = RadioModelApplied(r, doc_.model.config, doc_.model.settings);
    if (current && initial == static_cast<int>(models.size()))
      initial = static_cast<int>(items.size());
    items.push_back(RadioModelItem(r));
  }
  items.push_back("Other radio: choose its protocol family");
  display::PickResult r = PickRadioItem(14, " Radio by make and model ", items, initial);
  if (!r.chosen()) return false;
  if (r.index == static_cast<int>(models.size())) return PickFamily(letter);
  const RadioModel& radio = models[static_cast<size_t>(r.index)];
  // The model is written here, ahead of Run's ApplyField; the letter handed back then matches the
  // stored one and passes without another change.
  ApplyRadioModel(radio, doc_.model.config, doc_.model.settings);
  *letter = doc_.model.config.RadioFamily;
  status_ = RadioModelSummary(radio);
  return true;
}

display::PickResult SetupEditor::PickRadioItem(int left, const char* title,
                                               const std::vector<std::string>& items, int initial) {
  display::PickListSpec spec;
  spec.frame.left = left;
  spec.frame.right = 66;
  spec.frame.top = 4;
  spec.frame.bottom = 21;
  spec.frame.title = title;
  spec.frame.window_attr = spec.frame.frame_attr = spec.frame.title_attr = Attr(0x30, 0x0F);
  spec.item_attr = Attr(0x30, 0x0F);
  spec.select_attr = 0x70;
  return display::PickFromList(console_, keys_, spec, items, initial);
}

bool SetupEditor::PickFamily(std::string* letter) {
  std::vector<std::string> items;
  int initial = 0;
  // The items run from A to Y without a gap, so the index alone gives the letter back: index 3 is
  // D.
  for (char c = 'A'; c <= 'Y'; ++c) {
    if (!letter->empty() && (*letter)[0] == c) initial = static_cast<int>(items.size());
    items.push_back(std::string(1, c) + "  " + RadioFamilyKind(c));
  }
  display::PickResult r = PickRadioItem(20, " Radio family ", items, initial);
  if (!r.chosen()) return false;
  *letter = std::string(1, static_cast<char>('A' + r.index));
  return true;
}

bool SetupEditor::ConfirmDiscard() {
  platform::KeyWord k =
      display::MessageBox(console_, keys_, "Leave without saving?", true, "(Y/N)", "");
  uint8_t ch = platform::CharOf(k);
  return ch == 'Y' || ch == 'y';
}

bool SetupEditor::Save() {
  // Checked even when nothing changed, since a record read from disk may already hold a refused
  // value.
  if (auto bad = FirstInvalidField(doc_.model)) {
    GoTo(bad->first);
    DrawPage();
    ShowFieldMessage(bad->first, bad->second);
    status_ = "Not saved: " + status_;
    DrawStatus();
    return false;
  }
  if (!doc_.Changed()) {
    status_ = "No changes to save";
    DrawStatus();
    return true;
  }
  // A failed write still returns true: no field is at fault, so the cursor stays and the status
  // row carries the error.
  Status s = SaveSetup(fs_, &doc_);
  status_ = s.ok() ? "Saved " + doc_.path : "Not saved: " + s.message();
  DrawStatus();
  return true;
}

// The keys that end a field's edit, as the editor's actions.
std::optional<int> SetupEditor::ActionOf(platform::KeyWord k) {
  if (platform::IsEsc(k)) return kLeave;
  if (platform::IsEnter(k) || k == key::kTab) return kNext;
  if (k == key::kShiftTab) return kPrevious;
  if (k == key::kDown) return kDown;
  if (k == key::kUp) return kUp;
  if (k == key::kPgDn) return kNextPage;
  if (k == key::kPgUp) return kPreviousPage;
  if (k == key::F(1)) return kHelp;
  if (k == key::F(2)) return kList;
  if (k == key::F(10)) return kSave;
  return std::nullopt;
}

int SetupEditor::EditCurrent(std::string& text, bool in_place) {
  const SetupField& f = SetupFields()[current_];
  std::string picture(static_cast<size_t>(f.width), f.upper ? '>' : '#');
  display::FieldSpec spec;
  spec.col = f.field_col;
  spec.row = f.row;
  spec.picture = picture;
  spec.edit_attr = Attr(0x4E, 0x70);
  spec.done_attr = Attr(0x1F, 0x0F);
  spec.mode = in_place ? display::EditMode::kEditInPlace : display::EditMode::kTypeOver;
  spec.allowed = f.allowed;
  PreviewKeys keys(*this);
  return display::EditPictureField(console_, keys, spec, &SetupEditor::ActionOf, text);
}

void SetupEditor::Move(int action) {
  if (action == kNext || action == kPrevious) {
    current_ = Step(current_, action == kNext ? 1 : -1);
  } else if (action == kDown || action == kUp) {
    current_ = StepInColumn(current_, action == kDown ? 1 : -1);
  } else if (action == kNextPage || action == kPreviousPage) {
    // Going back adds kPageCount - 1 instead of subtracting 1, so page 0 leads to the last page
    // and the remainder is not negative.
    GoTo(FirstOfPage((page_ + (action == kNextPage ? 1 : kPageCount - 1)) % kPageCount));
  }
}

SetupOutcome SetupEditor::Run() {
  const auto& fields = SetupFields();
  current_ = FirstOfPage(page_);
  DrawScreen();
  // What stands in the field, kept apart from the model so that a refused value can be corrected
  // rather than lost.
  std::string text = fields[current_].get(doc_.model);
  bool in_place = false;  // after help or a refused value the text is corrected in place
  for (;;) {
    const SetupField& f = fields[current_];
    int action = EditCurrent(text, in_place);
    in_place = true;
    if (action == kHelp) {
      ShowHelp(current_);
      continue;
    }
    if (action == kList) {
      if (f.has_list && PickRadio(&text) && ApplyField(f, doc_.model, text).empty()) DrawPage();
      continue;
    }
    // Applied before Esc is handled, so a valid value typed just before leaving counts as an
    // unsaved change and brings up the question.
    std::string message = ApplyField(f, doc_.model, text);
    if (action == kLeave) {
      if (!doc_.Changed()) return SetupOutcome::kLeft;
      if (ConfirmDiscard()) return SetupOutcome::kDiscarded;
      continue;
    }
    if (!message.empty()) {
      ShowFieldMessage(current_, message);
      continue;
    }
    status_.clear();
    if (action == kSave && !Save()) {  // refused elsewhere: the cursor is there, message kept
      // Save has moved current_ to the refused field, so the text is loaded again from there.
      // DrawPage is not called, as it would wipe the message beside the field.
      text = fields[current_].get(doc_.model);
      continue;
    }
    Move(action);
    DrawPage();
    text = fields[current_].get(doc_.model);
    in_place = false;
  }
}

}  // namespace mx
