// The report modules as the Utility menu's print menus call them: they ask for what the order
// leaves open (a band, a zone, a call, dates), write to the station's report output (printer
// or REPORT.TXT, opened by the caller) and tell the operator when a line could not be written.
#pragma once

#include "station/modules.h"

namespace mx {

struct Station;

void RunLogReport(Station& station, LogOrder order, int country);
// (false, false) a call between two dates; (false, true) a call; (true, false) two dates.
void RunSelectedLogReport(Station& station, bool flag1, bool flag2);
void RunQslStatisticsReport(Station& station, CountryReport report);
void RunNeverWorkedList(Station& station);

}  // namespace mx
