/*
 * Builds the fixed-width text of a contact row, scrolls it sideways and paints it. kRowPieces sets
 * both the width BrowseRowText gives a field and the slice PaintListRow copies, so the two stay in
 * step. Cut pads or truncates, which keeps short or overlong text from shifting the columns.
 */
#include "browse/browse_rows.h"

#include "clock/dates.h"
#include "platform/screen_buffer.h"

namespace mx {
namespace {

std::string Cut(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

}  // namespace

std::string BrowseRowText(const ContactRecord& c, std::string_view date_order) {
  std::string row = Cut(ShownDateText(DateToShown(c.Date(), date_order)), 8);
  const std::string fields[] = {c.Time(), c.Call(), c.RstSent(), c.RstReceived(),
                                c.Band(), c.Freq(), c.Mode(),    c.Power(),
                                c.Name(), c.Qth(),  c.QslSent(), c.QslReceived()};
  // The date is kRowPieces[0], so fields[i] takes the width of piece i + 1 and must keep that
  // order; the time starts at 8 + 1 + 1 = column 10.
  for (size_t i = 0; i < std::size(fields); ++i) {
    row += ' ';
    row += Cut(fields[i], static_cast<size_t>(kRowPieces[i + 1].width));
  }
  return row;
}

std::string ScrolledRowText(std::string_view text, int offset) {
  std::string out;
  // An offset below zero or past the end gives a blank row.
  if (offset >= 0 && static_cast<size_t>(offset) < text.size()) out = text.substr(offset);
  return Cut(out, kRowTextWidth);
}

void PaintFullRow(platform::ScreenBuffer& screen, int col, int row, std::string_view visible,
                  uint8_t attr) {
  screen.WriteText(col, row, Cut(std::string(visible), kRowTextWidth), attr);
}

void PaintListRow(platform::ScreenBuffer& screen, int row, std::string_view visible, uint8_t attr) {
  std::string text = Cut(std::string(visible), kRowTextWidth);
  for (const RowPiece& p : kRowPieces) {
    screen.WriteText(p.col + 1, row, text.substr(static_cast<size_t>(p.col - 1), p.width), attr);
  }
}

void BlankListRow(platform::ScreenBuffer& screen, int row) {
  for (const RowPiece& p : kRowPieces)
    for (int i = 0; i < p.width; ++i) screen.PutChar(p.col + 1 + i, row, ' ');
}

}  // namespace mx
