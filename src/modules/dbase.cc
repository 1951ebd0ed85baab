/*
 * Turns contacts into the bytes of a dBase III file and such bytes back into records with ADIF
 * names, all in memory. Both directions rest on DbaseFields: the writer follows its order and
 * widths, while the reader matches descriptors by name and takes offsets from the file's own
 * widths. The reader checks header, descriptors and total length before it touches a record, so
 * its record loop needs no bounds tests.
 */
#include "modules/dbase.h"

#include <cctype>
#include <cstring>

#include "base/bytes.h"
#include "base/century_window.h"
#include "logdb/contact_record.h"

namespace mx {

// The widths add up to 192, so a record is 193 bytes with its deletion flag. A field added here
// also needs a case in FieldText, which otherwise writes the country number for it, and a name in
// AdifNameOf.
const std::vector<DbaseField>& DbaseFields() {
  static const std::vector<DbaseField> kFields = {
      {"DATE", 'D', 8},      {"TIME", 'C', 4},      {"CALL", 'C', 11},    {"RST_SENT", 'C', 3},
      {"RST_RCVD", 'C', 3},  {"BAND", 'C', 3},      {"FREQ", 'C', 6},     {"MODE", 'C', 3},
      {"POWER", 'C', 4},     {"NAME", 'C', 20},     {"QTH", 'C', 30},     {"REMARKS", 'C', 30},
      {"ADDRESS1", 'C', 30}, {"ADDRESS2", 'C', 30}, {"QSL_SENT", 'C', 1}, {"QSL_RCVD", 'C', 1},
      {"CQ_ZONE", 'N', 2},   {"COUNTRY", 'N', 3}};
  return kFields;
}

namespace {

constexpr size_t kHeaderSize = 32, kDescriptorSize = 32;

std::string Trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  size_t b = s.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b);
}

// Gives the text unpadded and uncut; the writer fits it to the width. A blank date stays empty and
// does not go through FullYearDate.
std::string FieldText(const ContactRecord& c, const std::string& name) {
  if (name == "DATE") {
    std::string d = Trim(c.Date());
    return d.empty() ? std::string() : FullYearDate(d);
  }
  if (name == "TIME") return c.Time();
  if (name == "CALL") return c.Call();
  if (name == "RST_SENT") return c.RstSent();
  if (name == "RST_RCVD") return c.RstReceived();
  if (name == "BAND") return c.Band();
  if (name == "FREQ") return c.Freq();
  if (name == "MODE") return c.Mode();
  if (name == "POWER") return c.Power();
  if (name == "NAME") return c.Name();
  if (name == "QTH") return c.Qth();
  if (name == "REMARKS") return c.Remarks();
  if (name == "ADDRESS1") return c.Address1();
  if (name == "ADDRESS2") return c.Address2();
  if (name == "QSL_SENT") return c.QslSent();
  if (name == "QSL_RCVD") return c.QslReceived();
  if (name == "CQ_ZONE") return std::to_string(c.CqZone());
  return std::to_string(c.Country());
}

// The ADIF name a field is read as (see contact_adif.h).
const char* AdifNameOf(const std::string& name) {
  // The two address fields are missing here and give null. ReadDbase takes them aside before it
  // asks for a name, so the null never gets into a record.
  static const std::pair<const char*, const char*> kNames[] = {
      {"DATE", "QSO_DATE"},
      {"TIME", "TIME_ON"},
      {"CALL", "CALL"},
      {"RST_SENT", "RST_SENT"},
      {"RST_RCVD", "RST_RCVD"},
      {"BAND", "APP_MARANTIX_BAND"},
      {"FREQ", "FREQ"},
      {"MODE", "APP_MARANTIX_MODE"},
      {"POWER", "TX_PWR"},
      {"NAME", "NAME"},
      {"QTH", "QTH"},
      {"REMARKS", "COMMENT"},
      {"QSL_SENT", "APP_MARANTIX_QSL_SENT"},
      {"QSL_RCVD", "QSL_RCVD"},
      {"CQ_ZONE", "CQZ"},
      {"COUNTRY", "APP_MARANTIX_COUNTRY"}};
  for (const auto& [ours, adif] : kNames)
    if (name == ours) return adif;
  return nullptr;  // the address lines are joined into ADDRESS
}

Status Damaged(const std::string& what, DbaseFault* fault) {
  *fault = DbaseFault::kDamaged;
  return Status::Error(StatusCode::kCorrupt, "the dBase file is damaged: " + what);
}

}  // namespace

std::vector<uint8_t> DbaseFileBytes(const std::vector<ContactRecord>& contacts, int year, int month,
                                    int day) {
  const auto& fields = DbaseFields();
  size_t record_length = 1;
  for (const DbaseField& f : fields) record_length += static_cast<size_t>(f.width);
  const size_t header_length = kHeaderSize + kDescriptorSize * fields.size() + 1;
  // The zero fill supplies the reserved bytes and the padding behind each name. With 18 fields the
  // header is 32 + 32 * 18 + 1 = 609 bytes.
  std::vector<uint8_t> out(header_length, 0);
  out[0] = 0x03;
  out[1] = static_cast<uint8_t>(year - 1900), out[2] = static_cast<uint8_t>(month);
  out[3] = static_cast<uint8_t>(day);
  PutU32(out, 4, static_cast<uint32_t>(contacts.size()));
  PutU16(out, 8, static_cast<uint16_t>(header_length));
  PutU16(out, 10, static_cast<uint16_t>(record_length));
  for (size_t i = 0; i < fields.size(); ++i) {
    uint8_t* d = out.data() + kHeaderSize + kDescriptorSize * i;
    std::memcpy(d, fields[i].name, std::strlen(fields[i].name));
    d[11] = static_cast<uint8_t>(fields[i].type);
    d[16] = static_cast<uint8_t>(fields[i].width);
  }
  out[header_length - 1] = 0x0D;
  out.reserve(header_length + record_length * contacts.size() + 1);
  for (const ContactRecord& c : contacts) {
    out.push_back(' ');
    for (const DbaseField& f : fields) {
      std::string t = FieldText(c, f.name);
      // Cutting comes before padding, so the subtraction below cannot wrap and each field takes
      // exactly its width. Zone 5 in width 2 becomes " 5"; a name of 25 characters loses its last
      // five.
      t.resize(std::min<size_t>(t.size(), static_cast<size_t>(f.width)));
      size_t pad = static_cast<size_t>(f.width) - t.size();
      if (f.type == 'N')
        t.insert(0, pad, ' ');
      else
        t.append(pad, ' ');
      out.insert(out.end(), t.begin(), t.end());
    }
  }
  out.push_back(0x1A);
  return out;
}

Status ReadDbase(std::span<const uint8_t> bytes, std::vector<AdifRecord>* out, DbaseFault* fault) {
  // All error returns come before the first record is added, so a failed read leaves out empty.
  out->clear();
  *fault = DbaseFault::kNone;
  if (bytes.size() < kHeaderSize + 1) return Damaged("shorter than a header", fault);
  // Only the low three bits are compared, so 83h passes as 03h does.
  if ((bytes[0] & 0x07) != 0x03) return Damaged("not a dBase III file (version byte)", fault);
  const uint32_t count = GetU32(bytes, 4);
  const size_t header_length = GetU16(bytes, 8), record_length = GetU16(bytes, 10);
  // The lower bound keeps the subtraction below from wrapping; the upper one keeps the descriptors
  // inside the bytes.
  if (header_length < kHeaderSize + 1 || header_length > bytes.size())
    return Damaged("bad header length", fault);
  const size_t nfields = (header_length - kHeaderSize - 1) / kDescriptorSize;
  // Our layout has exactly these fields; a file with others is not a log of ours.
  const auto& ours = DbaseFields();
  if (nfields != ours.size()) {
    *fault = DbaseFault::kFieldCount;
    return Status::Error(StatusCode::kInvalid, "the dBase file has " + std::to_string(nfields) +
                                                   " fields, the log has " +
                                                   std::to_string(ours.size()));
  }
  struct Column {
    std::string name;
    size_t offset, width;
  };
  std::vector<Column> columns;
  size_t offset = 1;
  for (size_t i = 0; i < nfields; ++i) {
    const uint8_t* d = bytes.data() + kHeaderSize + kDescriptorSize * i;
    // A name that fills all 11 bytes has no closing zero, hence the bounded length.
    std::string name(reinterpret_cast<const char*>(d),
                     strnlen(reinterpret_cast<const char*>(d), 11));
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const DbaseField* match = nullptr;
    for (const DbaseField& f : ours)
      if (name == f.name) match = &f;
    bool taken = false;
    for (const Column& c : columns) taken = taken || c.name == name;
    // The field count already equals ours, so refusing unknown and repeated names means each field
    // is present exactly once, in whatever order.
    if (!match || taken || d[11] != static_cast<uint8_t>(match->type) || d[16] == 0) {
      *fault = DbaseFault::kField;
      return Status::Error(StatusCode::kInvalid,
                           "the dBase field " + name + " is not a field of the log");
    }
    columns.push_back({name, offset, d[16]});
    offset += d[16];
  }
  // With this equality every column lies inside its record.
  if (offset != record_length) return Damaged("record length does not match its fields", fault);
  // The product is taken in 64 bits, since a large count times the record length would overflow
  // 32. Extra bytes after the records, such as the end mark, are accepted.
  if (header_length + uint64_t{count} * record_length > bytes.size())
    return Damaged("ends before its " + std::to_string(count) + " records", fault);
  for (uint32_t r = 0; r < count; ++r) {
    const size_t at = header_length + size_t{r} * record_length;
    if (bytes[at] == '*') continue;  // deleted in dBase
    AdifRecord rec;
    rec.offset = at;
    std::string address1, address2;
    for (const Column& c : columns) {
      std::string text(reinterpret_cast<const char*>(bytes.data() + at + c.offset), c.width);
      if (c.name == "ADDRESS1")
        address1 = Trim(text);
      else if (c.name == "ADDRESS2")
        address2 = Trim(text);
      else
        rec.fields.push_back({AdifNameOf(c.name), Trim(text)});
    }
    // ADDRESS is added even when both lines are blank. The line break appears only if the second
    // line has text.
    rec.fields.push_back({"ADDRESS", address2.empty() ? address1 : address1 + "\r\n" + address2});
    out->push_back(std::move(rec));
  }
  return Status::Ok();
}

}  // namespace mx
