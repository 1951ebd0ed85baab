/*
 * Runs a set of picture fields as one form by looping over the field editor. FormKeys turns each
 * key into a private move code or the caller's own code, EditPictureField returns that code, and
 * Run then moves, accepts, abandons or hands it back. Values live in the form's fields and are
 * edited there directly.
 */
#include "kit/entry_form.h"

#include "kit/exit_keys.h"
#include "platform/console.h"
#include "windows/window_stack.h"

namespace mx::display {
namespace {

namespace key = platform::key;

// Starts at 1000 to stay clear of the scan codes in exit_keys.h; a caller's filter must not return
// these values.
enum Move { kNext = 1000, kEnter, kPrevious, kAccept, kAbandon };

std::optional<int> FormKeys(const KeyFilter& extra, platform::KeyWord k) {
  if (extra) {
    // The caller's filter sees the key first, so it can take over even Esc or Enter.
    if (auto code = extra(k)) return code;
  }
  int scan = platform::ScanOf(k);
  if (scan == kExitEsc) return kAbandon;
  if (scan == kExitEnter) return kEnter;  // on the last field it may accept the form
  if (k == key::kTab || k == key::kDown) return kNext;
  if (k == key::kShiftTab || k == key::kUp) return kPrevious;
  if (k == key::kPgDn) return kAccept;
  return std::nullopt;
}

}  // namespace

size_t EntryForm::Add(FormField field) {
  field.value.resize(static_cast<size_t>(PictureWidth(field.picture)), ' ');
  fields_.push_back(std::move(field));
  return fields_.size() - 1;
}

void EntryForm::Draw(platform::ScreenBuffer& screen) const {
  for (const FormField& f : fields_) {
    if (!f.label.empty()) screen.WriteText(f.label_col, f.row, f.label, spec_.label_attr);
    DrawPictured(screen, f.col, f.row, f.value, f.picture, spec_.field_attr);
  }
}

int EntryForm::Run(platform::Console& console, KeyWaiter& keys, size_t start, size_t* last_field) {
  Draw(console.Screen());
  if (fields_.empty()) return kFormAbandoned;
  size_t i = start < fields_.size() ? start : 0;
  KeyFilter filter = [this](platform::KeyWord k) { return FormKeys(spec_.extra_exits, k); };
  int result = kFormAbandoned;
  for (;;) {
    FormField& f = fields_[i];
    FieldSpec fs{f.col, f.row, f.picture, spec_.edit_attr, spec_.field_attr, f.mode, {}};
    // The edited text is stored in f.value whatever key ended the edit, so an abandoned form still
    // holds it.
    int code = EditPictureField(console, keys, fs, filter, f.value);
    if (code == kAbandon) break;
    bool leaves = code == kNext || code == kEnter || code == kPrevious || code == kAccept;
    if (leaves && f.check && !f.check(f.value)) continue;  // stays in the field
    // Redrawn because the check may have rewritten the value.
    DrawPictured(console.Screen(), f.col, f.row, f.value, f.picture, spec_.field_attr);
    bool last = i + 1 == fields_.size();
    if (code == kAccept || (code == kEnter && last && spec_.enter_on_last_accepts)) {
      result = kFormAccepted;
      break;
    }
    if (code == kNext || code == kEnter) {
      // With three fields, moving on from index 2 returns to 0.
      i = last ? 0 : i + 1;
    } else if (code == kPrevious) {
      i = i == 0 ? fields_.size() - 1 : i - 1;
    } else if (code != kAccept) {
      result = code;  // the caller's own exit
      break;
    }
  }
  if (last_field) *last_field = i;
  return result;
}

}  // namespace mx::display
