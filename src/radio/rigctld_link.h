// The connection of radio family Y to Hamlib's network daemon rigctld, at the host and port of
// the station's settings (default localhost:4532). It is made when first needed and made
// again after any failure, each time within the radio's first-byte limit, so a daemon that is
// down, unreachable or slow fails a reading as a silent serial radio does and never hangs the
// program.
#pragma once

#include <string>
#include <string_view>

namespace mx {

struct Station;

// Connected or connects now; false (the reason kept for the caller's notice) when the daemon
// cannot be reached within the limit, or the station has no network seam.
bool RigctldConnect(Station& station);
// Sends command (one line) and collects its answer of lines lines into *reply: the first byte
// within the first-byte limit, the rest within the inter-character limit each. False on a
// timeout or a dropped connection (closed then, so the next use connects again).
bool RigctldExchange(Station& station, std::string_view command, int lines, std::string* reply);
void RigctldClose(Station& station);
// Whether the periodic poll should leave the daemon alone for now: a connect failed less than
// kRetryMs ago, so a daemon that is down costs an idle program nothing.
bool RigctldBackingOff(Station& station);
// The latest failure's text ("localhost: Connection refused"), for a notice.
std::string RigctldLastError(Station& station);

}  // namespace mx
