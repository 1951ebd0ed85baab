// QSL labels: one label per contact (to, date, time, band, mode, report, QSL request) and,
// when asked for, an address label (call and name, the address lines, the location). Every
// label is kLabelLines lines, so a sheet or roll of labels stays aligned. Labels go to the
// printer or are appended to LABELS.TXT in the current directory.
#pragma once

#include <string>
#include <vector>

#include "base/status.h"
#include "modules/report_pages.h"

namespace mx {

class LogStore;
struct ContactRecord;
struct Station;

constexpr int kLabelLines = 6;
constexpr const char* kLabelFileName = "LABELS.TXT";

// The lines of a label, padded to kLabelLines with empty lines.
std::vector<std::string> QslLabelLines(const ContactRecord& c, const std::string& date_order);
std::vector<std::string> AddressLabelLines(const ContactRecord& c);
// The alignment pattern: a label of X characters.
std::vector<std::string> AlignmentLabelLines();

// Writes the labels of every contact marked "L" (QslSent) in call order, marking each one
// "Y" once its label is written. *printed is how many contacts got their labels.
Status WriteMarkedLabels(LogStore& log, const std::string& date_order, bool address_labels,
                         const LineSink& sink, int* printed);

// The station calls: Labels(output_is_file) for all "L" contacts, QslLabelForContact after a
// save (the operator said yes to PRTLABEL.WIN).
void RunLabels(Station& station, bool output_is_file);
void RunQslLabelForContact(Station& station, const ContactRecord& contact);

}  // namespace mx
