// The picture field editor: edits one fixed-width text on one screen row under a picture.
// Picture characters: "&" a digit, ">" any printable character (32..126) with lower-case
// letters turned into capitals, "#" any printable character unchanged, the code page's
// letters and signs above 127 included (0xFF, a no-break space, is a blank); every other picture
// character is drawn as it stands and skipped by the cursor (the "/" of a date). The text holds
// only the editable positions, so "&&/&&/&&" edits six characters drawn over eight cells.
// Keys come from the KeyWaiter given; the key filter decides which keys end the edit.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/keys.h"

namespace mx::platform {
class Console;
class ScreenBuffer;
}  // namespace mx::platform

namespace mx::display {

class KeyWaiter;

// Given a key the editor read, returns the exit code when the key ends the edit, or nothing
// when the editor should handle it (a character for the field, or an editing key).
using KeyFilter = std::function<std::optional<int>(platform::KeyWord)>;

enum class EditMode {
  kTypeOver,     // a printable first key clears the old value; a cursor key first edits in place
  kEditInPlace,  // the old value is always kept
};

struct FieldSpec {
  int col = 1;
  int row = 1;
  std::string_view picture;  // its editable positions give the field's width
  uint8_t edit_attr = 0x4E;  // while editing
  uint8_t done_attr = 0x1F;  // the value is redrawn in this once the edit ends
  EditMode mode = EditMode::kTypeOver;
  // When not empty, only these characters are accepted (the picture still applies to case).
  std::string_view allowed;
};

// Number of editable positions of a picture.
int PictureWidth(std::string_view picture);
// Whether picture character p accepts ch, and what it stores (capitals for ">").
std::optional<uint8_t> AcceptByPicture(char p, uint8_t ch);

// Display-only: draws text under the picture at (col,row) in attr, without editing. The text
// is read blank-padded to the picture's width.
void DrawPictured(platform::ScreenBuffer& screen, int col, int row, std::string_view text,
                  std::string_view picture, uint8_t attr);

// Edits text (padded or cut to the picture width on entry; returned padded) until the filter
// ends the edit; returns the filter's exit code. Left/Right/Home/End move the cursor, Ins
// toggles the console's insert state, Del deletes under the cursor, Backspace before it.
// Characters the picture refuses are ignored.
int EditPictureField(platform::Console& console, KeyWaiter& keys, const FieldSpec& spec,
                     const KeyFilter& filter, std::string& text);

// The numeric variant: accepts digits, blank, ",", "$", "-", "+" and "."; the text is read as
// a real number (blanks, "," and "$" ignored; empty is 0) when the field is left, and a text
// that does not read keeps the editor in the field. Enter and Esc end it (exit codes 28, 1).
int EditNumberField(platform::Console& console, KeyWaiter& keys, FieldSpec spec, std::string& text,
                    double* value);
// Reads a numeric field's text as a real number; false when it does not read.
bool ReadNumberText(std::string_view text, double* value);

}  // namespace mx::display
