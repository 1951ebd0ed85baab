// The full-screen editor of the set-up program, in the logger's colours and keys: one page
// of fields at a time (PgUp/PgDn change page; Enter, Tab and Down go to the next field, Up
// and Shift-Tab back). Each field is checked when it is left: a value the logger would
// misread keeps the cursor there with the message beside the field. F1 explains the field
// under the cursor (Down and Up stay in its column of fields), F2 opens the list of radios by
// make and model (and from it the radio-family list), F10
// checks every field and saves, Esc leaves and asks first when there are unsaved changes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "kit/pick_list.h"
#include "platform/keys.h"
#include "setup/setup_document.h"
#include "windows/window_stack.h"

namespace mx::platform {
class Console;
class FileSystem;
}  // namespace mx::platform

namespace mx {

// Blocks on the console for a key; throws QuitRequested (base/unwind.h) once a quit was
// requested, so nothing more is saved.
class SetupKeyWaiter : public display::KeyWaiter {
 public:
  explicit SetupKeyWaiter(platform::Console& console) : console_(console) {}
  platform::KeyWord WaitKey() override;

 private:
  platform::Console& console_;
};

enum class SetupOutcome {
  kLeft,       // nothing was left unsaved
  kDiscarded,  // the operator chose to leave without saving the changes
};

class SetupEditor {
 public:
  SetupEditor(platform::Console& console, display::KeyWaiter& keys, platform::FileSystem& fs,
              SetupDocument& doc);
  SetupEditor(const SetupEditor&) = delete;
  SetupEditor& operator=(const SetupEditor&) = delete;

  // Sets the line shown under the page when the editor starts (e.g. "started from defaults").
  void SetStatus(std::string text) { status_ = std::move(text); }
  SetupOutcome Run();

 private:
  enum Action {
    kNone = 1000,
    kNext,
    kPrevious,
    kDown,
    kUp,
    kNextPage,
    kPreviousPage,
    kHelp,
    kList,
    kSave,
    kLeave
  };

  static std::optional<int> ActionOf(platform::KeyWord key);
  // Edits the current field's text; returns the action of the key that ended the edit.
  int EditCurrent(std::string& text, bool in_place);
  void Move(int action);
  void DrawScreen();
  void DrawPage();
  void DrawSample(const ConfigRecord& config);
  void DrawStatus();
  void ShowFieldMessage(size_t index, const std::string& message);
  void ShowHelp(size_t index);
  bool PickRadio(std::string* letter);
  bool PickFamily(std::string* letter);
  // The radio lists' pick list: a framed list from column left to 66 over rows 4 to 21.
  display::PickResult PickRadioItem(int left, const char* title,
                                    const std::vector<std::string>& items, int initial);
  bool ConfirmDiscard();
  bool Save();  // false when a field is refused (the cursor is put there)
  void GoTo(size_t index);
  size_t FirstOfPage(int page) const;
  size_t Step(size_t index, int direction) const;
  // Down and Up keep to the column of fields the cursor is in (the spot grid, the band list).
  size_t StepInColumn(size_t index, int direction) const;
  int RightLimit(size_t index) const;
  uint8_t Attr(uint8_t colour, uint8_t mono) const;

  // The key wait of a field's edit: redraws the colour sample first.
  class PreviewKeys : public display::KeyWaiter {
   public:
    explicit PreviewKeys(SetupEditor& editor) : editor_(editor) {}
    platform::KeyWord WaitKey() override;

   private:
    SetupEditor& editor_;
  };

  platform::Console& console_;
  display::KeyWaiter& keys_;
  platform::FileSystem& fs_;
  SetupDocument& doc_;
  int page_ = 0;
  size_t current_ = 0;
  std::string status_;
};

}  // namespace mx
