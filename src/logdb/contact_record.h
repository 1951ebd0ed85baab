// The contact record: 256 bytes, the unit of the log and the slot layout of MARANTIX.DAT.
// It is always handled whole (copied, compared, written), so the reserved tail survives;
// the accessors read and write single fields in place. Text fields are length-prefixed;
// readers accept any length from 0 to the width.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace mx {

constexpr size_t kContactSize = 256;
constexpr int kKeyCount = 3;

namespace contact_layout {
constexpr size_t kDeleteMark = 0;  // int32
constexpr size_t kDate = 4;        // text 6 YYMMDD
constexpr size_t kTime = 11;       // text 4 HHMM
constexpr size_t kCall = 16;       // text 11
constexpr size_t kRstSent = 28;    // text 3
constexpr size_t kRstReceived = 32;
constexpr size_t kBand = 36;   // text 3
constexpr size_t kFreq = 40;   // text 6
constexpr size_t kMode = 47;   // text 3
constexpr size_t kPower = 51;  // text 4
constexpr size_t kName = 56;   // text 20
constexpr size_t kQth = 77;    // text 30
constexpr size_t kRemarks = 108;
constexpr size_t kAddress1 = 139;
constexpr size_t kAddress2 = 170;
constexpr size_t kQslSent = 201;      // text 1
constexpr size_t kQslReceived = 203;  // text 1
constexpr size_t kCqZone = 205;       // uint8
constexpr size_t kCountry = 206;      // int16
constexpr size_t kReserved = 208;     // 48 bytes, never interpreted
}  // namespace contact_layout

struct ContactRecord {
  std::array<uint8_t, kContactSize> bytes{};

  int32_t DeleteMark() const;
  void SetDeleteMark(int32_t v);
#define MX_TEXT_FIELD(Name, width)                \
  std::string Name() const {                      \
    return Text(contact_layout::k##Name, width);  \
  }                                               \
  void Set##Name(std::string_view v) {            \
    SetText(contact_layout::k##Name, width, v);   \
  }                                               \
  void SetPadded##Name(std::string_view v) {      \
    SetPadded(contact_layout::k##Name, width, v); \
  }                                               \
  static constexpr size_t k##Name##Width = width;
  MX_TEXT_FIELD(Date, 6)
  MX_TEXT_FIELD(Time, 4)
  MX_TEXT_FIELD(Call, 11)
  MX_TEXT_FIELD(RstSent, 3)
  MX_TEXT_FIELD(RstReceived, 3)
  MX_TEXT_FIELD(Band, 3)
  MX_TEXT_FIELD(Freq, 6)
  MX_TEXT_FIELD(Mode, 3)
  MX_TEXT_FIELD(Power, 4)
  MX_TEXT_FIELD(Name, 20)
  MX_TEXT_FIELD(Qth, 30)
  MX_TEXT_FIELD(Remarks, 30)
  MX_TEXT_FIELD(Address1, 30)
  MX_TEXT_FIELD(Address2, 30)
  MX_TEXT_FIELD(QslSent, 1)
  MX_TEXT_FIELD(QslReceived, 1)
#undef MX_TEXT_FIELD
  uint8_t CqZone() const {
    return bytes[contact_layout::kCqZone];
  }
  void SetCqZone(uint8_t z) {
    bytes[contact_layout::kCqZone] = z;
  }
  int16_t Country() const;
  void SetCountry(int16_t c);

  bool operator==(const ContactRecord&) const = default;

 private:
  std::string Text(size_t off, size_t width) const;
  void SetText(size_t off, size_t width, std::string_view v);
  void SetPadded(size_t off, size_t width, std::string_view v);
};
static_assert(sizeof(ContactRecord) == kContactSize);

// Key 1: call key part (11) + descending date (6); key 2: signed-integer key of Country (2);
// key 3: descending Date + Time (10). Any other key number gives the empty text.
std::string BuildKey(const ContactRecord& c, int key_number);
// Declared maximum key lengths of keys 1..3 (the index stores the built lengths).
constexpr int kKeyMaxLength[kKeyCount + 1] = {0, 17, 4, 10};
// The titles shown to the operator.
extern const char* const kKeyTitle[kKeyCount + 1];

// The pieces of the keys, for building range bounds.
std::string CallKeyPart(std::string_view call);
std::string DescendingKey(std::string_view text, size_t n);
std::string SignedIntKey(int16_t value);

// Any field from Date to Country differs (DeleteMark and the reserved tail are not compared).
bool ContactsDiffer(const ContactRecord& a, const ContactRecord& b);
// Band, Mode, Country, QslReceived or CqZone differ.
bool ContactTotalsDiffer(const ContactRecord& a, const ContactRecord& b);

}  // namespace mx
