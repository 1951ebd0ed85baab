// Export and import as the Utility menu calls them (keys A, B, C): the operator names the
// file; the export replaces it whole (written beside it, then renamed); the import closes the
// station's log store for one batch over the pair, counts every stored contact in the totals
// (one commit of the totals files at the end), shows each refused record with its reason in
// BADIMPRT.WIN (Esc skips the rest) and then how many it stored.
#pragma once

#include <string>

#include "modules/contact_adif.h"

namespace mx {

struct Station;

void RunAsciiExport(Station& station);  // ADIF 3.1
void RunDbaseExport(Station& station);  // DBEXPORT.WIN: text lines, comma delimited, dBase III
void RunDbaseImport(Station& station);  // a .DBF, or an ADIF file by its .ADI / .ADIF ending

// The import of a file into the station's log, by its name's ending; false when the file could
// not be read or is not of a layout it can import (the operator was told why).
bool ImportFileIntoStation(Station& station, const std::string& path);

// Opens the station's log again after a batch worked on its pair; an index the batch left
// unusable is rebuilt first. A log that cannot be opened ends the run (RunTimeIoError).
void ReopenStationLog(Station& station);

// What an import into the running station reads its records with: the configuration's fills,
// and with the country tables their numbers, each country's zone and name, and the country of
// a call as the entry screen finds it unasked. The rules refer to station.
AdifReadRules StationReadRules(Station& station);

}  // namespace mx
