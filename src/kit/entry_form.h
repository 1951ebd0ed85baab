// A small data-entry form: labelled picture fields at fixed screen positions, edited one at a
// time with the field editor. Enter, Tab and Down go to the next field, Shift-Tab and Up to
// the previous one (both wrap); PgDn (or Enter on the last field when enter_on_last_accepts)
// accepts the form and Esc abandons it. A field's check runs when the field is left with a
// moving or accepting key; a failing check keeps the cursor in that field. The caller's filter
// may end the form with its own codes (for example F10 to save).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kit/field_editor.h"

namespace mx::platform {
class Console;
}

namespace mx::display {

class KeyWaiter;

struct FormField {
  int col = 1, row = 1;
  std::string picture;  // "&", ">", "#" and shown literals, as the field editor takes
  std::string value;    // edited in place; padded to the picture's width
  std::string label;    // drawn at (label_col, row) when not empty
  int label_col = 1;
  EditMode mode = EditMode::kTypeOver;
  // Optional: returns false to keep the cursor in the field (it may show its own message).
  std::function<bool(std::string& value)> check;
};

struct FormSpec {
  uint8_t label_attr = 0x70, field_attr = 0x70, edit_attr = 0x1F;
  bool enter_on_last_accepts = true;
  KeyFilter extra_exits;  // optional
};

enum FormExit { kFormAccepted = -1, kFormAbandoned = -2 };

class EntryForm {
 public:
  explicit EntryForm(FormSpec spec) : spec_(std::move(spec)) {}
  // Returns the field's index.
  size_t Add(FormField field);
  FormField& Field(size_t i) { return fields_[i]; }
  const std::vector<FormField>& Fields() const { return fields_; }

  // Draws labels and values, then edits from field `start`. Returns kFormAccepted,
  // kFormAbandoned, or the extra filter's code; *last_field is the field edited last.
  int Run(platform::Console& console, KeyWaiter& keys, size_t start = 0,
          size_t* last_field = nullptr);
  void Draw(platform::ScreenBuffer& screen) const;

 private:
  FormSpec spec_;
  std::vector<FormField> fields_;
};

}  // namespace mx::display
