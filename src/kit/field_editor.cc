/*
 * Edits a fixed-width text under a picture, one key at a time. EditPictureField works on a private
 * copy held in an EditSession: the filter sees each key first, then characters are checked against
 * the picture and typed, and the remaining keys move the cursor or delete. The caller's text is
 * replaced when the filter ends the edit. EditNumberField repeats that edit until ReadNumberText
 * can read the result.
 */
#include "kit/field_editor.h"

#include <cstdlib>
#include <vector>

#include "kit/exit_keys.h"
#include "platform/console.h"
#include "windows/window_stack.h"

namespace mx::display {
namespace {

using platform::KeyWord;
namespace key = platform::key;

bool IsEditable(char p) {
  return p == '&' || p == '>' || p == '#';
}

// Screen offsets (from the field's column) of the editable positions.
std::vector<int> EditableOffsets(std::string_view picture) {
  // For "&&/&&/&&" this gives 0, 1, 3, 4, 6, 7: the slashes at 2 and 5 have no entry.
  std::vector<int> out;
  for (size_t i = 0; i < picture.size(); ++i)
    if (IsEditable(picture[i])) out.push_back(static_cast<int>(i));
  return out;
}

// The edit in progress: the text, the cursor index and whether the type-over rule still holds.
struct EditSession {
  std::string text;
  // One entry per character of text, so the cursor indexes both; the text must keep its length
  // during the edit.
  std::vector<int> offsets;
  std::string_view picture;
  int cursor = 0;
  bool first_key = true;

  int Width() const { return static_cast<int>(text.size()); }
  char PictureAt(int i) const { return picture[static_cast<size_t>(offsets[i])]; }

  void Type(uint8_t ch, bool insert) {
    if (insert) {
      // The last character is dropped first to keep the width: inserting X at index 1 of "ABCD"
      // gives "AXBC".
      text.erase(text.size() - 1, 1);
      text.insert(static_cast<size_t>(cursor), 1, static_cast<char>(ch));
    } else {
      text[static_cast<size_t>(cursor)] = static_cast<char>(ch);
    }
    // On the last position the cursor stays put, so a further character replaces the one just
    // typed.
    if (cursor < Width() - 1) ++cursor;
  }
  void DeleteAt(int i) {
    text.erase(static_cast<size_t>(i), 1);
    // The blank restores the width after the rest has moved left.
    text.push_back(' ');
  }
  // Last position holding a character, plus one (End goes there, within the field).
  int EndPosition() const {
    int end = Width();
    while (end > 0 && text[static_cast<size_t>(end - 1)] == ' ') --end;
    // "AB" padded to four gives 2, the first free position; a full "ABCD" gives 3, since the
    // cursor may not pass the last one.
    return end < Width() ? end : Width() - 1;
  }
};

void Draw(platform::ScreenBuffer& screen, const FieldSpec& spec, const EditSession& s,
          uint8_t attr) {
  DrawPictured(screen, spec.col, spec.row, s.text, spec.picture, attr);
}

// Handles a key that has no character for the field; returns true when it changed the text.
void HandleEditingKey(platform::Console& console, EditSession& s, KeyWord k) {
  switch (k) {
    case key::kLeft:
      if (s.cursor > 0) --s.cursor;
      break;
    case key::kRight:
      if (s.cursor < s.Width() - 1) ++s.cursor;
      break;
    case key::kHome:
      s.cursor = 0;
      break;
    case key::kEnd:
      s.cursor = s.EndPosition();
      break;
    case key::kIns:
      // The insert state belongs to the console, not the session, so it outlasts this field.
      console.SetInsertState(!console.InsertState());
      break;
    case key::kDel:
      s.DeleteAt(s.cursor);
      break;
    case key::kBackspace:
      // Steps back first, then deletes there, so the character before the cursor goes.
      if (s.cursor > 0) s.DeleteAt(--s.cursor);
      break;
    default:
      break;  // other keys without a character are ignored
  }
}

}  // namespace

int PictureWidth(std::string_view picture) {
  int n = 0;
  for (char p : picture) n += IsEditable(p) ? 1 : 0;
  return n;
}

std::optional<uint8_t> AcceptByPicture(char p, uint8_t ch) {
  switch (p) {
    case '&':
      if (ch >= '0' && ch <= '9') return ch;
      return std::nullopt;
    case '>':
      if (ch < 32 || ch > 126) return std::nullopt;
      if (ch >= 'a' && ch <= 'z') return static_cast<uint8_t>(ch - 'a' + 'A');
      return ch;
    case '#':
      if (ch < 32 || ch > 126) return std::nullopt;
      return ch;
    default:
      return std::nullopt;
  }
}

void DrawPictured(platform::ScreenBuffer& screen, int col, int row, std::string_view text,
                  std::string_view picture, uint8_t attr) {
  std::string cells(picture.size(), ' ');
  // Counts text characters apart from picture cells: "1225" under "&&/&&" is drawn as "12/25", the
  // slash using up no text.
  size_t t = 0;
  for (size_t i = 0; i < picture.size(); ++i) {
    if (IsEditable(picture[i])) {
      cells[i] = t < text.size() ? text[t] : ' ';
      ++t;
    } else {
      cells[i] = picture[i];
    }
  }
  screen.WriteText(col, row, cells, attr);
}

int EditPictureField(platform::Console& console, KeyWaiter& keys, const FieldSpec& spec,
                     const KeyFilter& filter, std::string& text) {
  EditSession s;
  s.picture = spec.picture;
  s.offsets = EditableOffsets(spec.picture);
  s.text = text;
  s.text.resize(s.offsets.size(), ' ');
  if (s.offsets.empty()) return 0;  // nothing to edit: a caller's error, treated as no key
  platform::ScreenBuffer& screen = console.Screen();
  screen.SetCursorShape(platform::CursorShape::kUnderline);
  int exit_code = 0;
  for (;;) {
    Draw(screen, spec, s, spec.edit_attr);
    screen.SetCursor(spec.col + s.offsets[static_cast<size_t>(s.cursor)], spec.row);
    KeyWord k = keys.WaitKey();
    // Asked before the editor looks at the key, so a key the filter claims never reaches the text.
    if (auto code = filter(k)) {
      exit_code = *code;
      break;
    }
    uint8_t ch = platform::CharOf(k);
    bool first = s.first_key;
    s.first_key = false;
    if (ch >= 32) {
      auto stored = AcceptByPicture(s.PictureAt(s.cursor), ch);
      if (!stored) continue;
      // Tests the character as typed, before any change to a capital.
      if (!spec.allowed.empty() &&
          spec.allowed.find(static_cast<char>(ch)) == std::string_view::npos)
        continue;
      // Runs only for the first key, when the cursor is still at 0, so the new value starts at the
      // left edge.
      if (first && spec.mode == EditMode::kTypeOver) s.text.assign(s.text.size(), ' ');
      s.Type(*stored, console.InsertState());
    } else {
      HandleEditingKey(console, s, k);
    }
  }
  Draw(screen, spec, s, spec.done_attr);
  text = s.text;
  return exit_code;
}

bool ReadNumberText(std::string_view text, double* value) {
  std::string clean;
  // "$1,250.50" becomes "1250.50" before it is converted.
  for (char c : text)
    if (c != ' ' && c != ',' && c != '$') clean.push_back(c);
  if (clean.empty()) {
    *value = 0;
    return true;
  }
  char* end = nullptr;
  double v = std::strtod(clean.c_str(), &end);
  // The whole text must be used up: for "1-2" strtod stops after the 1, so the read fails and
  // *value is left alone.
  if (end != clean.c_str() + clean.size()) return false;
  *value = v;
  return true;
}

int EditNumberField(platform::Console& console, KeyWaiter& keys, FieldSpec spec, std::string& text,
                    double* value) {
  spec.allowed = "0123456789 ,$-+.";
  KeyFilter filter = [](KeyWord k) -> std::optional<int> {
    int scan = platform::ScanOf(k);
    if (EndsEveryEdit(scan)) return scan;
    return std::nullopt;
  };
  for (;;) {
    int exit = EditPictureField(console, keys, spec, filter, text);
    if (ReadNumberText(text, value)) return exit;
    // Without this, the first character typed on re-entry would blank the text being corrected.
    spec.mode = EditMode::kEditInPlace;  // the operator corrects the text in place
  }
}

}  // namespace mx::display
