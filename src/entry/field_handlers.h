// The field handlers of the entry row: each edits one field of the contact being entered (or
// passes over it), fills in what follows from it, and returns the key that ended the edit.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "kit/exit_keys.h"
#include "kit/field_editor.h"

namespace mx {

struct Station;

// Exit key with which a handler passes over a field it does not edit (the next-field code).
constexpr int kExitSkipField = display::kExitCtrlRight;

// Where an edited text goes (the contact field, or the shown date) before it is checked.
using StoreText = std::function<void(const std::string&)>;

// The common step of every editable field: edits text at column col of row under picture,
// pads it to the picture's width, stores it and runs CheckField for the current field until
// the check passes; then applies the return-field rule of the jump keys. Returns the exit key
// (also stored in the entry state).
int EditField(Station& station, int col, int row, std::string& text, std::string_view picture,
              const StoreText& store, display::EditMode mode = display::EditMode::kTypeOver);

// Switches the band header of the totals box to the VHF or HF one as Band requires.
void SwitchBandHeader(Station& station);

}  // namespace mx
