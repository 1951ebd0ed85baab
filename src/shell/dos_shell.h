// Leaving for a command prompt (Alt-O) or one external program (Alt-G) and coming back with
// everything as it was. Around the child the timer tick and both serial ports are released
// and the terminal handed over; afterwards they are restored, the screen redrawn whole, the
// clock refilled and the radio read again.
#pragma once

#include <string>
#include <vector>

namespace mx {

struct Station;

enum class SwapMedium { kEms, kXms, kDisk };

// The lines written before an interactive prompt starts: the medium, then the memory left.
std::vector<std::string> StatusRoutine(int phase, SwapMedium medium, long kilobytes);

void DosShell(Station& station);
void RunExternalProgram(Station& station);

// ExternalProgram split at blanks into the program path ('\' read as '/') and its arguments;
// empty when the setting is blank.
std::vector<std::string> ExternalCommand(const std::string& setting);

}  // namespace mx
