/*
 * Forwards each call made through the station's Modules interface to the free function that does
 * the work. Arguments are passed on unchanged and the methods return nothing, so outcomes are
 * dealt with inside the functions called. The exceptions are the two pick list methods, which hand
 * their result to EndOnIoError. The only state kept between calls is the round table's list.
 */
#include "modules/linked_modules.h"

#include "base/unwind.h"
#include "countries/pick_list.h"
#include "modules/country_maintenance.h"
#include "modules/grid_square.h"
#include "modules/labels.h"
#include "modules/merge.h"
#include "modules/report_module.h"
#include "modules/report_viewer.h"
#include "modules/round_table.h"
#include "modules/transfer_module.h"
#include "station/station.h"

namespace mx {

void LinkedModules::BuildPickList(Station& station) {
  // The mx:: qualifier is required: inside the class the plain name would find this method instead
  // of the free function. LoadPickList needs it for the same reason.
  EndOnIoError(mx::BuildPickList(station));
}
void LinkedModules::LoadPickList(Station& station) {
  EndOnIoError(mx::LoadPickList(station));
}

void LinkedModules::RoundTableOperation(Station& station, RoundTableOp operation) {
  // Made once and then reused, so entries from one operation are still there for the next.
  if (!round_table_) round_table_ = std::make_shared<RoundTable>();
  RunRoundTableOperation(station, *round_table_, operation);
}
void LinkedModules::LogReport(Station& station, LogOrder order, int country) {
  RunLogReport(station, order, country);
}
void LinkedModules::SelectedLogReport(Station& station, bool flag1, bool flag2) {
  RunSelectedLogReport(station, flag1, flag2);
}
void LinkedModules::QslStatisticsReport(Station& station, CountryReport report) {
  RunQslStatisticsReport(station, report);
}
void LinkedModules::NeverWorkedList(Station& station) {
  RunNeverWorkedList(station);
}
void LinkedModules::QslLabelForContact(Station& station, const ContactRecord& contact) {
  RunQslLabelForContact(station, contact);
}
void LinkedModules::AsciiExport(Station& station) {
  RunAsciiExport(station);
}
void LinkedModules::DbaseExport(Station& station) {
  RunDbaseExport(station);
}
void LinkedModules::DbaseImport(Station& station) {
  RunDbaseImport(station);
}
void LinkedModules::CountryMaintenance(Station& station, bool add) {
  RunCountryMaintenance(station, add);
}
void LinkedModules::GridSquare(Station& station, int country) {
  RunGridSquare(station, country);
}
void LinkedModules::Merge(Station& station, int country) {
  RunMerge(station, country);
}
void LinkedModules::ReportViewer(Station& station) {
  RunReportViewer(station);
}
void LinkedModules::Labels(Station& station, bool output_is_file) {
  RunLabels(station, output_is_file);
}

}  // namespace mx
