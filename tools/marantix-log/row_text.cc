#include "row_text.h"

#include "base/bytes.h"
#include "clock/dates.h"
#include "platform/cp437_text.h"

namespace mx::logtool {

std::string RowText(const ContactRecord& c, std::string_view date_order) {
  std::string row(78, ' ');
  auto put = [&row](size_t col, std::string_view text, size_t width) {
    row.replace(col - 1, width, PadRight(text, width));
  };
  put(1, ShownDateText(DateToShown(PadRight(c.Date(), 6), date_order)), 8);
  put(10, c.Time(), 4);
  put(15, c.Call(), 11);
  put(27, c.RstSent(), 3);
  put(31, c.RstReceived(), 3);
  put(35, c.Band(), 3);
  put(39, c.Freq(), 6);
  put(46, c.Mode(), 3);
  put(50, c.Power(), 4);
  put(55, c.Name(), 8);
  put(64, c.Qth(), 11);
  put(76, c.QslSent(), 1);
  put(78, c.QslReceived(), 1);
  // The record's letters are CP437: the terminal is given each one's glyph, as the logger
  // shows it ("ü" for 0x81).
  return platform::Utf8OfCp437(row);
}

}  // namespace mx::logtool
