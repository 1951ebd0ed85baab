// Decoding reads each plane through a bounded cursor, so damaged counts or offsets can only end
// in a refusal, never in a read outside the record.
#include "windows/window_image.h"

#include <algorithm>

#include "base/bytes.h"

namespace mx::display {

namespace L = image_layout;
using platform::Cell;

namespace {

Status Corrupt(const std::string& what) {
  return Status::Error(StatusCode::kCorrupt, "window image: " + what);
}

// Fills the character plane of `cells` from `plane`; returns false when it ends too early.
bool DecodeChars(std::span<const uint8_t> plane, std::vector<Cell>& cells) {
  // Sets only the characters; the attributes come from DecodeAttrs. The caller must size `cells`
  // to the box first, as that size is what ends the loop. Example: 41 20 03 fills four cells, one
  // "A" and three blanks.
  size_t pos = 0, filled = 0;
  while (filled < cells.size()) {
    if (pos >= plane.size()) return false;
    uint8_t ch = plane[pos++];
    size_t count = 1;
    if (IsRunChar(ch)) {
      if (pos >= plane.size()) return false;
      count = plane[pos++];
      if (count == 0) count = 256;
    }
    // A run longer than the space left is clipped, not refused, and plane bytes after the last
    // filled cell are never looked at.
    for (size_t i = 0; i < count && filled < cells.size(); ++i) cells[filled++].ch = ch;
  }
  return true;
}

// Lays the attributes over cells whose characters are already set. Both bytes of a pair must be
// present, so a lone attribute at the end counts as a plane that ends early.
bool DecodeAttrs(std::span<const uint8_t> plane, std::vector<Cell>& cells) {
  size_t pos = 0, filled = 0;
  while (filled < cells.size()) {
    if (pos + 2 > plane.size()) return false;
    uint8_t attr = plane[pos];
    size_t count = plane[pos + 1];
    if (count == 0) count = 256;
    pos += 2;
    for (size_t i = 0; i < count && filled < cells.size(); ++i) cells[filled++].attr = attr;
  }
  return true;
}

Status DecodeData(std::span<const uint8_t> data, char kind, WindowImage* out) {
  auto& cells = out->cells;
  if (kind == 'S') {
    if (data.size() < cells.size() * 2) return Corrupt("plain cells end early");
    for (size_t i = 0; i < cells.size(); ++i) cells[i] = Cell{data[2 * i], data[2 * i + 1]};
    return Status::Ok();
  }
  if (data.size() < 2) return Corrupt("no attribute-plane offset");
  size_t attr_off = GetU16(data, 0);
  // The offset counts from the start of the data, its own two bytes included, so 2 is the least it
  // can be. With offset 10 the character plane is bytes 2 to 9 and the attribute plane starts at
  // byte 10.
  if (attr_off < 2 || attr_off > data.size()) return Corrupt("attribute-plane offset outside");
  if (!DecodeChars(data.subspan(2, attr_off - 2), cells)) {
    return Corrupt("character plane ends early");
  }
  if (!DecodeAttrs(data.subspan(attr_off), cells)) return Corrupt("attribute plane ends early");
  return Status::Ok();
}

// Splits a long run into (value, count) pairs: 600 cells become 255, 255 and 90. A count of 0 is
// never written, and a run of 0 cells writes nothing.
void AppendRun(std::vector<uint8_t>& out, uint8_t value, size_t count) {
  while (count > 0) {
    size_t n = std::min<size_t>(count, 255);
    out.push_back(value);
    out.push_back(static_cast<uint8_t>(n));
    count -= n;
  }
}

std::vector<uint8_t> CompressPlanes(const std::vector<Cell>& cells) {
  std::vector<uint8_t> out = {0, 0};  // attribute-plane offset, filled in below
  for (size_t i = 0; i < cells.size();) {
    uint8_t ch = cells[i].ch;
    if (!IsRunChar(ch)) {
      out.push_back(ch);
      ++i;
      continue;
    }
    // Even a single run character goes out with a count byte, because the decoder takes the byte
    // after it as a count in every case.
    size_t j = i;
    while (j < cells.size() && cells[j].ch == ch) ++j;
    AppendRun(out, ch, j - i);
    i = j;
  }
  // Must happen between the two planes: the size at this moment is the position where the
  // attribute plane begins.
  PutU16(out, 0, static_cast<uint16_t>(out.size()));
  for (size_t i = 0; i < cells.size();) {
    size_t j = i;
    while (j < cells.size() && cells[j].attr == cells[i].attr) ++j;
    AppendRun(out, cells[i].attr, j - i);
    i = j;
  }
  return out;
}

}  // namespace

// The length check comes first because the checks after it read fixed header positions. `out` is
// assigned only at the very end, so a refusal leaves the caller's image as it was.
Status DecodeImage(std::span<const uint8_t> bytes, WindowImage* out) {
  if (bytes.size() < L::kHeaderSize) return Corrupt("shorter than its header");
  if (bytes[L::kSignature] != L::kSig0 || bytes[L::kSignature + 1] != L::kSig1) {
    return Corrupt("no signature");
  }
  char kind = static_cast<char>(bytes[L::kKind]);
  if (bytes[L::kMarkW] != 'W' || (kind != 'C' && kind != 'S')) return Corrupt("unknown kind");
  Box box{bytes[L::kBox], bytes[L::kBox + 1], bytes[L::kBox + 2], bytes[L::kBox + 3]};
  if (box.left < 1 || box.top < 1 || box.right < box.left || box.bottom < box.top) {
    return Corrupt("empty or inverted box");
  }
  // Ties the box to the stored length before any cells are allocated: a box of 20 by 5 must say
  // 200. Two bytes cannot express more than 32767 cells, so a larger box is refused here.
  if (GetU16(bytes, L::kCellLength) != 2 * box.Cells()) return Corrupt("cell length mismatch");
  size_t data_len = GetU16(bytes, L::kDataLength);
  // The subtraction cannot wrap, since the header size was checked above. Bytes beyond the stated
  // data length are ignored.
  if (bytes.size() - L::kHeaderSize < data_len) return Corrupt("data shorter than its length");

  WindowImage image;
  image.name.assign(reinterpret_cast<const char*>(bytes.data() + L::kName), L::kNameSize);
  std::copy_n(bytes.begin() + L::kBounds, 4, image.bounds.begin());
  image.box = box;
  image.cells.assign(box.Cells(), Cell{});
  Status s = DecodeData(bytes.subspan(L::kHeaderSize, data_len), kind, &image);
  if (!s.ok()) return s;
  *out = std::move(image);
  return Status::Ok();
}

std::vector<uint8_t> EncodeImage(const WindowImage& image, StorageKind kind, int trailing_bytes) {
  std::vector<uint8_t> data;
  if (kind == StorageKind::kPlain) {
    for (const Cell& c : image.cells) {
      data.push_back(c.ch);
      data.push_back(c.attr);
    }
  } else {
    data = CompressPlanes(image.cells);
  }
  // Added before the length is stored, so the zeros count as data; the decoder has filled the box
  // by then and skips them. A negative number adds none.
  data.insert(data.end(), std::max(trailing_bytes, 0), 0);

  std::vector<uint8_t> out(L::kHeaderSize, 0);
  out[L::kSignature] = L::kSig0;
  out[L::kSignature + 1] = L::kSig1;
  // Always writes 12 bytes: a longer name is cut and a shorter one padded with blanks.
  for (size_t i = 0; i < L::kNameSize; ++i) {
    out[L::kName + i] = i < image.name.size() ? static_cast<uint8_t>(image.name[i]) : ' ';
  }
  std::copy(image.bounds.begin(), image.bounds.end(), out.begin() + L::kBounds);
  PutU16(out, L::kDataLength, static_cast<uint16_t>(data.size()));
  PutU16(out, L::kCellLength, static_cast<uint16_t>(2 * image.box.Cells()));
  out[L::kMarkW] = 'W';
  out[L::kKind] = static_cast<uint8_t>(kind);
  out[L::kBox] = static_cast<uint8_t>(image.box.left);
  out[L::kBox + 1] = static_cast<uint8_t>(image.box.top);
  out[L::kBox + 2] = static_cast<uint8_t>(image.box.right);
  out[L::kBox + 3] = static_cast<uint8_t>(image.box.bottom);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

uint8_t MonochromeAttr(uint8_t attr) {
  // Markers must be caught first, or 65 (colour 5 on 6) would turn into 07 and its cells would be
  // drawn as ordinary ones. E5 is the marker with the blink bit set.
  if (attr == kMarkerAttr || attr == 0xE5) return kMarkerAttr;
  const bool blink = attr & 0x80;
  const int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  // Text in its own background colour stays invisible, and blink is dropped: 91 gives 00.
  if (fg == bg) return 0x00;
  // Only bright white stays bright: the red scheme's yellow text (4E) reads as normal text and
  // its blinking white titles (CF) as bright blinking ones.
  if (fg == 0x0F) return blink ? 0x8F : 0x0F;
  // Black on a colour becomes reverse video: 30 gives 70, and B0 gives F0.
  if (fg == 0 && bg != 0) return blink ? 0xF0 : 0x70;
  return blink ? 0x87 : 0x07;
}

}  // namespace mx::display
