// The report output: one text channel shared with the report modules, either the printer or
// REPORT.TXT in the current directory (created anew for each report; lines end in CR LF).
// Writing to the printer checks the selected bit after each character; when the printer does
// not take one, the write stops and that status byte is the error.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/status.h"

namespace mx::platform {
class File;
class FileSystem;
class Printer;
}  // namespace mx::platform

namespace mx {

constexpr int kOutputKindPrinter = 63;
constexpr int kOutputKindFile = 2;

class ReportOutput {
 public:
  ReportOutput();
  ~ReportOutput();
  ReportOutput(const ReportOutput&) = delete;
  ReportOutput& operator=(const ReportOutput&) = delete;

  // Values handed to the report modules with every report.
  int start_flag = 0;
  int output_kind = 0;
  bool to_file = false;

  Status OpenFile(platform::FileSystem& fs, const std::string& path);
  void UsePrinter(std::unique_ptr<platform::Printer> printer);
  bool IsOpen() const;
  bool IsPrinter() const { return printer_ != nullptr; }

  Status Write(std::string_view text);
  Status WriteLine(std::string_view text);  // text + CR LF
  // Sends one raw byte to the printer (set-up codes); the status byte after it.
  uint8_t SendRawToPrinter(uint8_t byte);
  // The printer's status byte (absent when the output is not the printer).
  uint8_t PrinterStatus();
  // Lines written since the output was opened (a last line without CR LF counts).
  uint64_t LinesWritten() const { return lines_ + (in_line_ ? 1 : 0); }
  // Closes the file or ends the print job.
  void Close();
  // The first write to the file that failed since it was opened (ok when none); the report
  // that got it has said so. The writes after it are refused, so the file holds the report's
  // first LinesWritten() lines.
  const Status& FileFailure() const { return file_failure_; }
  // Puts what the file was given on the disk (ok when the output is not a file).
  Status SyncFile();
  // Status byte of the last printer write that failed (0 when none).
  uint8_t last_printer_error() const { return last_error_; }

 private:
  void CountLines(std::string_view text);

  std::unique_ptr<platform::File> file_;
  uint64_t file_offset_ = 0;
  Status file_failure_;
  std::unique_ptr<platform::Printer> printer_;
  uint8_t last_error_ = 0;
  uint64_t lines_ = 0;
  bool in_line_ = false;
};

}  // namespace mx
