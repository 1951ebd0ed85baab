// The Utility/Print menu (Alt-U), its log and QSL sub-menus, and the choice of the report
// output: printer (checked for access and readiness, set-up codes sent) or REPORT.TXT.
#pragma once

#include <cstdint>

namespace mx {

struct Station;

void UtilityMenu(Station& station);
// What the output is asked for: the choices 1..4 of the Utility menu.
enum PrintKind : int { kPrintLog = 1, kPrintQsl, kPrintCountry, kPrintLabels };
void SendOutputTo(Station& station, PrintKind kind, int country);
// The readiness test with PRINTERR.WIN; false when the operator abandons the report.
bool PrinterReady(Station& station);
// Ready: not busy, and no time-out, I/O error or paper-out (status with bit 7 inverted
// tested against A9h).
bool PrinterStatusOk(uint8_t status);
// The printer set-up codes of the configuration, two digits per byte; nothing for 0.
void SendPrinterCodes(Station& station);
void LogPrintMenu(Station& station);
void QslPrintMenu(Station& station);

}  // namespace mx
