/*
 * Writes report text to one sink at a time, a file or a printer; opening either closes the other.
 * File writes go to an offset kept here, and the first failure is kept and returned for later
 * writes until OpenFile clears it. Line counts cover text a file has taken; printer output is not
 * counted.
 */
#include "print/report_output.h"

#include "platform/file_system.h"
#include "platform/printer_device.h"

namespace mx {

ReportOutput::ReportOutput() = default;
ReportOutput::~ReportOutput() {
  Close();
}

Status ReportOutput::OpenFile(platform::FileSystem& fs, const std::string& path) {
  Close();
  file_offset_ = 0;
  lines_ = 0;
  in_line_ = false;
  file_failure_ = Status::Ok();
  return fs.Open(path, platform::OpenMode::kCreateTruncate, &file_);
}

void ReportOutput::UsePrinter(std::unique_ptr<platform::Printer> printer) {
  Close();
  printer_ = std::move(printer);
  last_error_ = 0;
  lines_ = 0;
  in_line_ = false;
}

void ReportOutput::CountLines(std::string_view text) {
  for (char c : text) {
    if (c == '\n') ++lines_;
  }
  // Empty text leaves the flag as it was; "a\r\nb" counts one line and leaves another begun.
  if (!text.empty()) in_line_ = text.back() != '\n';
}

bool ReportOutput::IsOpen() const {
  return file_ != nullptr || printer_ != nullptr;
}

Status ReportOutput::Write(std::string_view text) {
  if (file_) {
    // Once a write has failed, the lines after it would stand where the lost one belongs.
    if (!file_failure_.ok()) return file_failure_;
    Status s = file_->WriteAt(
        file_offset_, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    if (s.ok()) {
      file_offset_ += text.size();
      CountLines(text);
    } else {
      file_failure_ = s;
    }
    return s;
  }
  if (!printer_) return Status::Error(StatusCode::kInvalid, "no report output is open");
  for (char c : text) {
    uint8_t status = printer_->SendByte(static_cast<uint8_t>(c));
    // Stops at the first byte refused and keeps its status; the bytes before it have already been
    // sent.
    if (!(status & platform::kPrinterSelected)) {
      last_error_ = status;
      return Status::Error(StatusCode::kIoError, "the printer did not take the output");
    }
  }
  return Status::Ok();
}

Status ReportOutput::WriteLine(std::string_view text) {
  Status s = Write(text);
  // The line end is withheld when the text itself failed.
  return s.ok() ? Write("\r\n") : s;
}

Status ReportOutput::SyncFile() {
  return file_ ? file_->Sync() : Status::Ok();
}

uint8_t ReportOutput::SendRawToPrinter(uint8_t byte) {
  return printer_ ? printer_->SendByte(byte) : platform::kPrinterAbsent;
}

uint8_t ReportOutput::PrinterStatus() {
  return printer_ ? printer_->Status() : platform::kPrinterAbsent;
}

void ReportOutput::Close() {
  // The result is dropped here, so a caller that wants it calls SyncFile before Close.
  if (file_) (void)file_->Sync();
  file_.reset();
  if (printer_) printer_->Close();
  printer_.reset();
}

}  // namespace mx
