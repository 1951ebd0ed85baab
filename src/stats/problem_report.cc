/*
 * Collects report lines in memory and appends them to the file in blocks of 64 KiB or more, the
 * rest following on Flush or Close. Add opens the file, so without a contact none is touched.
 */
#include "stats/problem_report.h"

#include "clock/dates.h"

namespace mx {

namespace {
constexpr size_t kFlushSize = 64 * 1024;
}

std::string ProblemReportLine(const ContactRecord& c, std::string_view date_order) {
  return DateToShown(c.Date(), date_order) + "  " + c.Time() + "  " + c.Call() + "  " + c.Band() +
         "    " + c.Mode() + "    " + c.QslReceived();
}

Status ProblemReport::Add(const ContactRecord& contact) {
  if (!file_) {
    Status s = fs_.Open(path_, platform::OpenMode::kCreateTruncate, &file_);
    if (!s.ok()) return s;
    closed_ = false;
    offset_ = 0;
    pending_ = std::string(kProblemReportHeading) + "\r\n";
  }
  pending_ += ProblemReportLine(contact, date_order_) + "\r\n";
  ++lines_;
  return pending_.size() >= kFlushSize ? Flush() : Status::Ok();
}

Status ProblemReport::Flush() {
  if (!file_ || pending_.empty()) return Status::Ok();
  Status s =
      file_->WriteAt(offset_, {reinterpret_cast<const uint8_t*>(pending_.data()), pending_.size()});
  // After a failed write offset_ and pending_ stay as they were, so another Flush writes the same
  // bytes to the same place.
  if (!s.ok()) return s;
  offset_ += pending_.size();
  pending_.clear();
  return Status::Ok();
}

Status ProblemReport::Close() {
  Status s = Flush();
  // Keeps Created() true once file_ is gone.
  if (file_) closed_ = true;
  file_.reset();
  return s;
}

}  // namespace mx
