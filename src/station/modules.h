// The calls the system makes into the separately loaded modules (reports, labels, lists,
// import and export, grid squares, merge, country maintenance, the round table, the pick list).
// The modules are linked in behind this one interface, so attaching them always succeeds.
// Each call returns to its caller; what the caller relies on is noted per call. The interface
// sits beside the station context, which holds the one instance for every caller (the entry
// screen, the print menus); the modules implement it from above (modules/linked_modules.h).
#pragma once

namespace mx {

struct ContactRecord;
struct Station;

// The log report's orders (by call and date unless said otherwise).
enum LogOrder : int {
  kLogOnBand = 50,   // the contacts on one band, by date and time oldest first
  kLogQslSent = 51,  // a QSL card sent
  kLogQslNotSent = 52,
  kLogQslReceived = 53,  // a QSL card received
  kLogQslNotReceived = 54,
  kLogComplete = 55,         // the whole log
  kLogSentNotReturned = 56,  // a card sent but none received
  kLogOfCountry = 57,        // the contacts of one country, by the country key
  kLogOfZone = 90,           // the contacts of one CQ zone, by date and time oldest first
};

// The country reports.
enum CountryReport : int {
  kCountryInformation = 49,   // prefix, name, zone, position
  kQslStatistics = 50,        // for every country
  kQslStatisticsUsa = 51,     // the United States and its states
  kQslStatisticsCanada = 52,  // Canada and its provinces
};

// The round table's operations.
enum RoundTableOp : int {
  kRoundTableAddContact,  // the contact being entered joins the list
  kRoundTableAddEntries,  // calls typed into the list
  kRoundTableOpen,        // the list window occupies the lower screen
  kRoundTableClose,
  kRoundTableUp,
  kRoundTableDown,
  kRoundTableDelete,  // the highlighted entry, after a question
  kRoundTablePrint,
};

class Modules {
 public:
  virtual ~Modules() = default;

  // PICKLIST.DAT exists afterwards (built from COUNTRY.PBF by name).
  virtual void BuildPickList(Station& station) = 0;
  // The country pick list is in memory afterwards.
  virtual void LoadPickList(Station& station) = 0;
  // While round-table mode is on the list window occupies the lower screen.
  virtual void RoundTableOperation(Station& station, RoundTableOp operation) = 0;
  virtual void QslLabelForContact(Station& station, const ContactRecord& contact) = 0;
  // The reports write to the report output chosen before the call.
  virtual void LogReport(Station& station, LogOrder order, int country) = 0;
  virtual void SelectedLogReport(Station& station, bool flag1, bool flag2) = 0;
  virtual void QslStatisticsReport(Station& station, CountryReport report) = 0;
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

}  // namespace mx
