/*
 * Breaks a report into pages by counting the lines sent to the sink: Line and End call Heading
 * when no page has begun or the room runs out. A sink failure is returned at once.
 */
#include "modules/report_pages.h"

namespace mx {

ReportPages::ReportPages(LineSink sink, std::string title, std::string columns, int lines_per_page)
    : sink_(std::move(sink)),
      title_(std::move(title)),
      columns_(std::move(columns)),
      per_page_(lines_per_page) {}

Status ReportPages::Heading() {
  ++page_;
  std::string first = "Marantix  " + title_;
  std::string page = "Page " + std::to_string(page_);
  if (first.size() + page.size() < 78)
    first += std::string(78 - first.size() - page.size(), ' ');
  else
    first += "  ";
  first += page;
  if (page_ > 1) first = "\f" + first;
  for (const std::string& l : {first, std::string(), columns_, std::string(columns_.size(), '-')})
    if (Status s = sink_(l); !s.ok()) return s;
  // The heading takes 4 lines, so with 60 to a page 56 body lines fit and the 57th opens a new
  // page.
  on_page_ = 4;
  return Status::Ok();
}

Status ReportPages::Line(std::string_view text) {
  if (page_ == 0 || on_page_ >= per_page_) {
    if (Status s = Heading(); !s.ok()) return s;
  }
  ++on_page_;
  ++body_lines_;
  return sink_(text);
}

Status ReportPages::End(std::string_view summary) {
  // A report without body lines still gets its heading here.
  if (page_ == 0 || on_page_ + 2 > per_page_) {
    if (Status s = Heading(); !s.ok()) return s;
  }
  on_page_ += 2;
  if (Status s = sink_(""); !s.ok()) return s;
  return sink_(summary);
}

}  // namespace mx
