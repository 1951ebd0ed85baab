// The modules as this build links them (src/modules/, one file pair per module), behind the
// Modules interface the station holds. The round table's list lives here, as long as the object.
#pragma once

#include <memory>

#include "station/modules.h"

namespace mx {

class RoundTable;

class LinkedModules : public Modules {
 public:
  void BuildPickList(Station& station) override;
  void LoadPickList(Station& station) override;
  void RoundTableOperation(Station& station, RoundTableOp operation) override;
  void QslLabelForContact(Station& station, const ContactRecord& contact) override;
  void LogReport(Station& station, LogOrder order, int country) override;
  void SelectedLogReport(Station& station, bool flag1, bool flag2) override;
  void QslStatisticsReport(Station& station, CountryReport report) override;
  void NeverWorkedList(Station& station) override;
  void Labels(Station& station, bool output_is_file) override;
  void CountryMaintenance(Station& station, bool add) override;
  void GridSquare(Station& station, int country) override;
  void Merge(Station& station, int country) override;
  void AsciiExport(Station& station) override;
  void DbaseExport(Station& station) override;
  void DbaseImport(Station& station) override;
  void ReportViewer(Station& station) override;

 private:
  std::shared_ptr<RoundTable> round_table_;  // the net list, made at its first use
};

}  // namespace mx
