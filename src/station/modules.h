// The calls the system makes into the separately loaded modules (reports, labels, lists,
// import and export, grid squares, merge, country maintenance, the round table, the pick list).
// The modules are linked in behind this one interface, so attaching them always succeeds.
// Each call returns to its caller; what the caller relies on is noted per call.
#pragma once

#include <memory>

namespace mx {

struct ContactRecord;
struct Station;
class RoundTable;

class Modules {
 public:
  virtual ~Modules() = default;

  // PICKLIST.DAT exists afterwards (built from COUNTRY.PBF by name).
  virtual void BuildPickList(Station& station) = 0;
  // The country pick list is in memory afterwards.
  virtual void LoadPickList(Station& station) = 0;
  // Operation 0..7: add current contact, add entries, open, close, up, down, delete, print.
  // While round-table mode is on the list window occupies the lower screen.
  virtual void RoundTableOperation(Station& station, int operation) = 0;
  virtual void QslLabelForContact(Station& station, const ContactRecord& contact) = 0;
  // The reports write to the report output chosen before the call.
  virtual void LogReport(Station& station, int order, int country) = 0;
  virtual void SelectedLogReport(Station& station, bool flag1, bool flag2) = 0;
  virtual void QslStatisticsReport(Station& station, int report) = 0;
  virtual void NeverWorkedList(Station& station) = 0;
  virtual void Labels(Station& station, bool output_is_file) = 0;
  // COUNTRY.PBF and ASSIGN.PBF stay valid.
  virtual void CountryMaintenance(Station& station, bool add) = 0;
  virtual void GridSquare(Station& station, int country) = 0;
  virtual void Merge(Station& station, int country) = 0;
  virtual void AsciiExport(Station& station) = 0;
  virtual void DbaseExport(Station& station) = 0;
  virtual void DbaseImport(Station& station) = 0;
  // Shows REPORT.TXT.
  virtual void ReportViewer(Station& station) = 0;
};

// The modules as this build links them (src/modules/, one file pair per module). The round
// table's list lives here, as long as the object.
class LinkedModules : public Modules {
 public:
  void BuildPickList(Station& station) override;
  void LoadPickList(Station& station) override;
  void RoundTableOperation(Station& station, int operation) override;
  void QslLabelForContact(Station& station, const ContactRecord& contact) override;
  void LogReport(Station& station, int order, int country) override;
  void SelectedLogReport(Station& station, bool flag1, bool flag2) override;
  void QslStatisticsReport(Station& station, int report) override;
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
