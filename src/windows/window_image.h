// The stored window image: a 28-byte header (signature FA FB, 12-byte name, 4 bytes of text-window
// bounds, compressed length, cell-array length, "W", storage kind, box) followed by the cells,
// either plain ("S": character, attribute per cell, row by row) or compressed ("C": an offset to
// the attribute plane, a character plane where the run characters 00, 20, C4 and CD carry a count
// byte, and an attribute plane of (attribute, count) pairs; count 0 stands for 256).
// The same record holds a saved screen region. The decoder never reads past its input and
// refuses a short or garbled image with a status; decoding stops once the box is filled.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/status.h"
#include "platform/screen_buffer.h"

namespace mx::display {

namespace image_layout {
constexpr size_t kSignature = 0;  // 2 bytes FA FB
constexpr size_t kName = 2;       // 12 bytes, blank-padded
constexpr size_t kNameSize = 12;
constexpr size_t kBounds = 14;      // 4 bytes: left, top, right, bottom (0 in stored images)
constexpr size_t kDataLength = 18;  // u16: data bytes after the header
constexpr size_t kCellLength = 20;  // u16: 2 x width x height
constexpr size_t kMarkW = 22;       // "W"
constexpr size_t kKind = 23;        // "C" or "S"
constexpr size_t kBox = 24;         // 4 bytes: left, top, right, bottom (inclusive)
constexpr size_t kHeaderSize = 28;
constexpr uint8_t kSig0 = 0xFA, kSig1 = 0xFB;
}  // namespace image_layout

// Marker cells: drawn as "leave the cell" and "keep the character, attribute 08".
constexpr uint8_t kMarkerAttr = 0x65;
constexpr uint8_t kTransparentChar = 0xB0;
constexpr uint8_t kShadowChar = 0xDB;
constexpr uint8_t kShadowAttr = 0x08;

struct Box {
  int left = 1, top = 1, right = 1, bottom = 1;
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
  int Cells() const { return Width() * Height(); }
  bool operator==(const Box&) const = default;
};

// A decoded image: the header fields and the cells row by row from the top.
struct WindowImage {
  std::string name;  // as stored, blank padding included
  std::array<uint8_t, 4> bounds{};
  Box box;
  std::vector<platform::Cell> cells;

  platform::Cell At(int col, int row) const {  // box-relative, 1-based
    return cells[(row - 1) * box.Width() + (col - 1)];
  }
};

enum class StorageKind : uint8_t { kCompressed = 'C', kPlain = 'S' };

// Decodes a whole record (header and data). Refuses a wrong signature or marker, an unknown
// kind, an empty or inverted box, a cell length that does not match the box, data shorter than
// the compressed length says, or planes that end before the box is filled.
Status DecodeImage(std::span<const uint8_t> bytes, WindowImage* out);

// Encodes an image. Compression codes every stretch of one run character as runs of at most
// 255 cells, every other character literally, and attributes as runs of at most 255 cells;
// trailing_bytes adds that many zero bytes after the planes, counted in the compressed length.
std::vector<uint8_t> EncodeImage(const WindowImage& image, StorageKind kind,
                                 int trailing_bytes = 0);

// The four characters coded as runs in the character plane.
constexpr bool IsRunChar(uint8_t ch) {
  return ch == 0x00 || ch == 0x20 || ch == 0xC4 || ch == 0xCD;
}

// The attribute a monochrome display uses for a colour attribute. Idempotent.
uint8_t MonochromeAttr(uint8_t attr);

}  // namespace mx::display
