// Plain-text report pages: each page starts with a heading (the program name, the report's
// title, the page number), the column titles and a rule; a new page starts with a form feed
// after lines_per_page lines. Lines go to a sink (the report output writes each with CR LF).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/status.h"

namespace mx {

using LineSink = std::function<Status(std::string_view)>;

class ReportPages {
 public:
  static constexpr int kLinesPerPage = 60;
  ReportPages(LineSink sink, std::string title, std::string columns,
              int lines_per_page = kLinesPerPage);
  // A body line; the heading comes first when a page begins.
  Status Line(std::string_view text);
  // The closing lines (a blank line and the summary), on the current page when they fit.
  Status End(std::string_view summary);
  int lines() const { return body_lines_; }

 private:
  Status Heading();
  LineSink sink_;
  std::string title_, columns_;
  int per_page_, page_ = 0, on_page_ = 0, body_lines_ = 0;
};

}  // namespace mx
