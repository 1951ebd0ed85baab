/*
 * Turns a contact's raw bytes into field values, index keys and comparisons. The accessors work in
 * place on the byte array through the shared get and put helpers, so no field is held twice.
 * BuildKey joins the key pieces below it into text whose plain byte order is the index order. The
 * two difference tests compare decoded fields and ignore the delete mark and the reserved tail.
 */
#include "logdb/contact_record.h"

#include <algorithm>

#include "base/bytes.h"

namespace mx {

namespace L = contact_layout;

const char* const kKeyTitle[kKeyCount + 1] = {"", "Key 1 : Callsign + Date", "Key 2 : Country",
                                              "Key 3 : Date + Time"};

int32_t ContactRecord::DeleteMark() const {
  return GetI32(bytes, L::kDeleteMark);
}
void ContactRecord::SetDeleteMark(int32_t v) {
  PutI32(bytes, L::kDeleteMark, v);
}
int16_t ContactRecord::Country() const {
  return GetI16(bytes, L::kCountry);
}
void ContactRecord::SetCountry(int16_t c) {
  PutI16(bytes, L::kCountry, c);
}
std::string ContactRecord::Text(size_t off, size_t width) const {
  return GetText(bytes, off, width);
}
void ContactRecord::SetText(size_t off, size_t width, std::string_view v) {
  PutText(bytes, off, width, v);
}
void ContactRecord::SetPadded(size_t off, size_t width, std::string_view v) {
  PutPaddedText(bytes, off, width, v);
}

// Drops a short prefix so that a station sorts under its own call: VP2/G3ABC has its slash at
// index 3 and gives G3ABC, padded again to 11. G3ABC/P (index 5) and F/G3ABC (index 1) stay whole.
std::string CallKeyPart(std::string_view call) {
  std::string padded = PadRight(call, 11);
  size_t slash = padded.find('/');
  // A prefix of two to four characters before the slash (slash at the 3rd to 5th character).
  if (slash != std::string::npos && slash >= 2 && slash <= 4)
    return PadRight(padded.substr(slash + 1), 11);
  return padded;
}

// Complementing each byte makes later dates sort first. Text shorter than n is filled with 0xFF,
// so it sorts after longer text with the same start: "24" with n 6 gives CD CB FF FF FF FF.
std::string DescendingKey(std::string_view text, size_t n) {
  std::string out;
  for (size_t i = 0; i < text.size() && i < n; ++i)
    out.push_back(static_cast<char>(255 - static_cast<uint8_t>(text[i])));
  out.resize(n, static_cast<char>(0xFF));
  return out;
}

// Flipping the sign bit and storing the high byte first makes byte order match numeric order: -1
// gives 7F FF, 0 gives 80 00, 1 gives 80 01.
std::string SignedIntKey(int16_t value) {
  uint16_t v = static_cast<uint16_t>(value) ^ 0x8000;
  return std::string{static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
}

std::string BuildKey(const ContactRecord& c, int key_number) {
  switch (key_number) {
    case 1:
      // Contacts with equal call parts follow each other newest date first.
      return CallKeyPart(c.Call()) + DescendingKey(c.Date(), 6);
    case 2:
      return SignedIntKey(c.Country());
    case 3:
      return DescendingKey(c.Date() + c.Time(), 10);
    default:
      return std::string();
  }
}

namespace {
// Compares the length-prefixed texts (length and characters) of a field.
bool FieldDiffers(const ContactRecord& a, const ContactRecord& b, size_t off, size_t width) {
  return GetText(a.bytes, off, width) != GetText(b.bytes, off, width);
}
}  // namespace

bool ContactsDiffer(const ContactRecord& a, const ContactRecord& b) {
  struct F {
    size_t off, width;
  };
  static constexpr F kTexts[] = {
      {L::kDate, 6},        {L::kTime, 4},      {L::kCall, 11},   {L::kRstSent, 3},
      {L::kRstReceived, 3}, {L::kBand, 3},      {L::kFreq, 6},    {L::kMode, 3},
      {L::kPower, 4},       {L::kName, 20},     {L::kQth, 30},    {L::kRemarks, 30},
      {L::kAddress1, 30},   {L::kAddress2, 30}, {L::kQslSent, 1}, {L::kQslReceived, 1}};
  for (const F& f : kTexts)
    if (FieldDiffers(a, b, f.off, f.width)) return true;
  return a.CqZone() != b.CqZone() || a.Country() != b.Country();
}

bool ContactTotalsDiffer(const ContactRecord& a, const ContactRecord& b) {
  return FieldDiffers(a, b, L::kBand, 3) || FieldDiffers(a, b, L::kMode, 3) ||
         a.Country() != b.Country() || FieldDiffers(a, b, L::kQslReceived, 1) ||
         a.CqZone() != b.CqZone();
}

}  // namespace mx
