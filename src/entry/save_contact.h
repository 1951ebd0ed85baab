// Saving the contact being entered: Enter on the save position (with the "Add this record?"
// question) and F10 (without it).
#pragma once

namespace mx {

struct Station;

// Enter on field 17. The entry keeps everything when the save is refused or fails.
void SaveContact(Station& station);
// F10: blank QSL letters become "N", then the contact is stored without the questions.
void QuickSave(Station& station);

}  // namespace mx
