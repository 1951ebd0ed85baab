// REPORT.TXT as the totals rebuild writes it: a heading, then one line per contact whose
// country is not a country of the table. The file is created (or emptied) only when the
// first such contact is met; lines end in CR LF like every report of the program.
#pragma once

#include <memory>
#include <string>

#include "base/status.h"
#include "logdb/contact_record.h"
#include "platform/file_system.h"

namespace mx {

constexpr const char* kProblemReportHeading = " Date   Time       Call    Band   Mode  QslReceived";

// One line without its line end: the date in the given DateOrder, two blanks, Time, two
// blanks, Call, two blanks, Band, four blanks, Mode, four blanks, QslReceived, each text
// with the length it is stored with.
std::string ProblemReportLine(const ContactRecord& contact, std::string_view date_order);

class ProblemReport {
 public:
  ProblemReport(platform::FileSystem& fs, std::string path, std::string date_order)
      : fs_(fs), path_(std::move(path)), date_order_(std::move(date_order)) {}
  ProblemReport(const ProblemReport&) = delete;
  ProblemReport& operator=(const ProblemReport&) = delete;

  // Adds the contact's line, creating the file with its heading first when needed.
  Status Add(const ContactRecord& contact);
  // Writes what is buffered; the file stays open.
  Status Flush();
  // Flushes and closes.
  Status Close();
  bool Created() const { return file_ != nullptr || closed_; }
  uint32_t Lines() const { return lines_; }

 private:
  platform::FileSystem& fs_;
  std::string path_;
  std::string date_order_;
  std::unique_ptr<platform::File> file_;
  std::string pending_;
  uint64_t offset_ = 0;
  uint32_t lines_ = 0;
  bool closed_ = false;
};

}  // namespace mx
