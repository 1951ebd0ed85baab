// Leaving the program. Shutdown is the normal end after a confirmed Esc; ExitHandler runs on
// every way out (normal end, fatal start-up error, run-time error, a termination signal) and
// closes every file and port that was opened. It may run more than once; later runs do nothing.
#pragma once

namespace mx {
struct Station;
}

namespace mx::app {

void Shutdown(Station& station);
void ExitHandler(Station& station);

}  // namespace mx::app
