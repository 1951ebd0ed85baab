/*
 * Builds label texts from contacts and sends them line by line to a sink, which is either the
 * label file or the report output. RunLabels handles all contacts marked "L": it asks its
 * questions first, then lets WriteMarkedLabels print and mark them. RunQslLabelForContact prints a
 * single contact and leaves its mark as it is. Padding each label to a fixed number of lines is
 * what keeps the stock aligned, so label text has to pass through Padded.
 */
#include "modules/labels.h"

#include "base/bytes.h"
#include "clock/dates.h"
#include "isam/isam_errors.h"
#include "kit/exit_keys.h"
#include "kit/fixed_windows.h"
#include "kit/line_editor.h"
#include "kit/screen.h"
#include "logdb/log_store.h"
#include "modules/module_prompt.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/printer_device.h"
#include "print/report_output.h"
#include "station/station.h"
#include "windows/window_stack.h"

namespace mx {
namespace {

std::string T(const std::string& s) {
  return TrimRight(s);
}

std::vector<std::string> Padded(std::vector<std::string> lines) {
  // resize would also cut a longer list. The texts built here stay below the limit, with five
  // lines at most.
  lines.resize(kLabelLines);
  return lines;
}

// Stops at the first line that fails, so part of a label may already be out.
Status WriteLabel(const std::vector<std::string>& lines, const LineSink& sink) {
  for (const std::string& l : lines)
    if (Status s = sink(l); !s.ok()) return s;
  return Status::Ok();
}

}  // namespace

std::vector<std::string> QslLabelLines(const ContactRecord& c, const std::string& date_order) {
  std::string date = T(c.Date());
  // Only a six-character date is converted to the operator's order; any other text is printed as
  // stored.
  if (date.size() == 6) date = ShownDateText(DateToShown(date, date_order));
  bool confirmed = T(c.QslReceived()) == "Y";
  return Padded({"To Radio: " + T(c.Call()), "Date: " + date + "   UTC: " + T(c.Time()),
                 "Band: " + T(c.Band()) + "  Mode: " + T(c.Mode()) + "  RST: " + T(c.RstSent()),
                 "Freq: " + T(c.Freq()) + " MHz  Power: " + T(c.Power()) + " W",
                 confirmed ? "TNX for your QSL card - 73" : "PSE QSL - TNX - 73"});
}

std::vector<std::string> AddressLabelLines(const ContactRecord& c) {
  std::string first = T(c.Call());
  if (!T(c.Name()).empty()) first += "  " + T(c.Name());
  std::vector<std::string> lines = {first};
  // Empty parts are left out and later ones move up: with only Qth filled in, it lands on the
  // second line.
  for (const std::string& l : {T(c.Address1()), T(c.Address2()), T(c.Qth())})
    if (!l.empty()) lines.push_back(l);
  return Padded(lines);
}

std::vector<std::string> AlignmentLabelLines() {
  return Padded(std::vector<std::string>(5, std::string(35, 'X')));
}

Status WriteMarkedLabels(LogStore& log, const std::string& date_order, bool address_labels,
                         const LineSink& sink, int* printed) {
  *printed = 0;
  // Contacts are collected first and rewritten afterwards, so no record is updated while the index
  // walk is still under way.
  std::vector<std::pair<int32_t, ContactRecord>> marked;
  drivers::KeyPosition pos;
  const std::string high(17, '\xff');
  for (bool more = log.FirstKey(1, "", high, &pos); more; more = log.NextKey(1, high, &pos)) {
    ContactRecord c;
    if (!log.ReadContact(pos.recno, &c)) break;
    if (c.QslSent() == "L") marked.emplace_back(pos.recno, c);
  }
  // Running out of keys is the normal end of the walk. Any other error returns here, before a
  // label is written or a contact marked.
  if (log.IsamError() != drivers::kErrNoMoreKeys && log.IsamError() != 0)
    return log.Failure("the log cannot be read");
  for (auto& [recno, c] : marked) {
    if (Status s = WriteLabel(QslLabelLines(c, date_order), sink); !s.ok()) return s;
    if (address_labels) {
      if (Status s = WriteLabel(AddressLabelLines(c), sink); !s.ok()) return s;
    }
    // UpdateContact is given both the changed copy and the contact as it was read, so c must stay
    // unmodified.
    ContactRecord sent = c;
    sent.SetPaddedQslSent("Y");
    if (!log.UpdateContact(sent, c, recno))
      return log.Failure("the contact with " + T(c.Call()) + " could not be marked sent");
    // Counted only once the labels are written and the mark is stored. If the third contact fails,
    // *printed is 2 and the first two remain marked "Y".
    ++*printed;
  }
  return Status::Ok();
}

namespace {

// LABELS.TXT opened for appending (or emptied when append is false); lines end in CR LF.
class LabelFile {
 public:
  Status Open(platform::FileSystem& fs, bool append) {
    Status s =
        fs.Open(platform::ResolveFileName("", kLabelFileName),
                append ? platform::OpenMode::kCreate : platform::OpenMode::kCreateTruncate, &file_);
    // Writing starts at the current size: the end of a kept file, or 0 after truncation. WriteLine
    // and Close need an Open that succeeded, since they use file_ unchecked.
    if (s.ok()) s = file_->Size(&offset_);
    return s;
  }
  Status WriteLine(std::string_view text) {
    std::string line = std::string(text) + "\r\n";
    Status s = file_->WriteAt(
        offset_, std::span(reinterpret_cast<const uint8_t*>(line.data()), line.size()));
    offset_ += line.size();
    return s;
  }
  Status Close() {
    // The sync result is returned so that a failure at this late point still reaches the operator.
    Status s = file_->Sync();
    file_.reset();
    return s;
  }

 private:
  std::unique_ptr<platform::File> file_;
  uint64_t offset_ = 0;
};

bool AskYes(Station& station, int window) {
  return ShowWin(station, window, 2, true, true) == 'Y';
}

// LABELS.TXT for writing: appended to when it exists and the operator says so (APPENLBL.WIN).
bool OpenLabelFile(Station& station, LabelFile& file) {
  bool exists = station.platform.fs.Exists(platform::ResolveFileName("", kLabelFileName));
  // With no file there is nothing to lose, so the question is skipped. Answering no to it empties
  // the existing file.
  bool append = !exists || AskYes(station, win::kAppenlbl);
  Status s = file.Open(station.platform.fs, append);
  if (!s.ok()) TellOperator(station, "LABELS.TXT cannot be written: " + s.message());
  return s.ok();
}

// The first label position of a sheet (LABELNUM.WIN): labels before it are left blank.
int AskFirstPosition(Station& station) {
  ShowWin(station, win::kLabelnum, 2, false);
  display::LineSpec spec;
  spec.col = 52, spec.row = 15, spec.width = 3, spec.max_length = 3;
  spec.attr = Attr(station, 0x70, 0x70);
  std::string text = "1";
  spec.clear_on_first_char = true;
  int key = display::EditLine(station.platform.console, *station.wait_key, spec, {}, text);
  station.windows->RemoveWindow(2);
  // Leaving the field by another key, text without a number, 0 or a value above 99 all mean
  // position 1.
  int n = key == display::kExitEnter ? std::atoi(text.c_str()) : 1;
  return n >= 1 && n <= 99 ? n : 1;
}

void Report(Station& station, const Status& s, int printed) {
  if (!s.ok()) {
    TellOperator(station, "Labels stopped: " + s.message());
  } else {
    TellOperator(station, std::to_string(printed) + (printed == 1 ? " contact" : " contacts") +
                              " labelled and marked as sent");
  }
}

bool AnyMarked(LogStore& log) {
  drivers::KeyPosition pos;
  const std::string high(17, '\xff');
  for (bool more = log.FirstKey(1, "", high, &pos); more; more = log.NextKey(1, high, &pos)) {
    ContactRecord c;
    // A record that cannot be read is passed over here, whereas WriteMarkedLabels ends its walk at
    // one.
    if (log.ReadContact(pos.recno, &c) && c.QslSent() == "L") return true;
  }
  return false;
}

}  // namespace

void RunLabels(Station& station, bool output_is_file) {
  if (!station.log || !station.log->IsOpen()) return;
  if (!AnyMarked(*station.log)) {
    ShowWin(station, win::kNomatch, 1, true, true);
    return;
  }
  bool address = AskYes(station, win::kLabel);
  const std::string& order = station.config.DateOrder;
  int printed = 0;
  if (output_is_file) {
    // The labels of a run go to their own file, kept across runs, not into REPORT.TXT.
    LabelFile file;
    if (!OpenLabelFile(station, file)) return;
    ShowWin(station, win::kFileprt, 0, false);
    Status s = WriteMarkedLabels(
        *station.log, order, address, [&](std::string_view l) { return file.WriteLine(l); },
        &printed);
    // The file is closed even after a failed write. The write error is then the one reported, and
    // the close error only when writing went well.
    Status c = file.Close();
    station.windows->RemoveWindow(0);
    Report(station, s.ok() ? c : s, printed);
    return;
  }
  if (!station.report || !station.report->IsOpen()) return;
  auto sink = [&](std::string_view l) { return station.report->WriteLine(l); };
  if (AskYes(station, win::kTestlbl)) {
    if (Status s = WriteLabel(AlignmentLabelLines(), sink); !s.ok()) return Report(station, s, 0);
  }
  int first = AskFirstPosition(station);
  // Position 4 sends three empty labels of six lines each, moving the stock on by 18 lines.
  for (int i = 1; i < first; ++i) {
    if (Status s = WriteLabel(Padded({}), sink); !s.ok()) return Report(station, s, 0);
  }
  Status s = WriteMarkedLabels(*station.log, order, address, sink, &printed);
  Report(station, s, printed);
}

void RunQslLabelForContact(Station& station, const ContactRecord& contact) {
  bool address = AskYes(station, win::kLabel);
  std::vector<std::string> lines = QslLabelLines(contact, station.config.DateOrder);
  if (address) {
    std::vector<std::string> more = AddressLabelLines(contact);
    // The address label follows as six more lines, so the loops below handle 6 or 12 lines alike.
    lines.insert(lines.end(), more.begin(), more.end());
  }
  Status s;
  // The question comes first in the test, so it is asked even when there is no printer; the file
  // is then used whatever the answer.
  if (AskYes(station, win::kLbltofil) || !station.printers) {
    LabelFile file;
    if (!OpenLabelFile(station, file)) return;
    for (const std::string& l : lines)
      if (s.ok()) s = file.WriteLine(l);
    // Closing happens after a failed write as well, and the earlier error is kept.
    Status c = file.Close();
    if (s.ok()) s = c;
  } else {
    ReportOutput printer;
    printer.UsePrinter(station.printers->Open(station.printer_port_index));
    for (const std::string& l : lines)
      if (s.ok()) s = printer.WriteLine(l);
    printer.Close();
  }
  if (!s.ok()) TellOperator(station, "The label could not be printed: " + s.message());
}

}  // namespace mx
