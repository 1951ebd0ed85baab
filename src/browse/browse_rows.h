// The browser's row text and its two ways onto the screen. The row text of a contact is 78
// characters, fields one blank apart: date (in the operator's order, with "/"), time, call,
// both reports, band, frequency, mode, power, the first 8 characters of the name, the first 11
// of the location and the two QSL letters. The full-screen browser writes the row whole from
// its first inside column; the entry screen's uses write each field one column to the right of
// its place in the row, which is under the matching field of the entry row.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "logdb/contact_record.h"

namespace mx::platform {
class ScreenBuffer;
}

namespace mx {

constexpr int kRowTextWidth = 78;

struct RowPiece {
  int col, width;  // 1-based column in the row text
};
// The thirteen fields of the row text (and, one column on, of the entry screen's list rows).
constexpr std::array<RowPiece, 13> kRowPieces{{{1, 8},
                                               {10, 4},
                                               {15, 11},
                                               {27, 3},
                                               {31, 3},
                                               {35, 3},
                                               {39, 6},
                                               {46, 3},
                                               {50, 4},
                                               {55, 8},
                                               {64, 11},
                                               {76, 1},
                                               {78, 1}}};

std::string BrowseRowText(const ContactRecord& contact, std::string_view date_order);
// The part of a row text seen from column offset + 1 on, blank-padded to 78.
std::string ScrolledRowText(std::string_view text, int offset);

// Full-screen: the visible text at (col, row) in one attribute.
void PaintFullRow(platform::ScreenBuffer& screen, int col, int row, std::string_view visible,
                  uint8_t attr);
// Entry screen: the pieces of the visible text one column on, in attr; the columns between
// them are left as they are. An empty text blanks the pieces keeping their attributes.
void PaintListRow(platform::ScreenBuffer& screen, int row, std::string_view visible, uint8_t attr);
void BlankListRow(platform::ScreenBuffer& screen, int row);

}  // namespace mx
