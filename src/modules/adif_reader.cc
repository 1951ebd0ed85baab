#include "modules/adif_reader.h"

#include <cctype>

namespace mx {

std::string AdifRecord::Get(std::string_view name) const {
  for (const AdifField& f : fields)
    if (f.name == name) return f.value;
  return {};
}

namespace {

Status Fault(size_t at, const std::string& what) {
  return Status::Error(StatusCode::kCorrupt,
                       "ADIF file at byte " + std::to_string(at) + ": " + what);
}

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// One tag at text[at] == '<': its name and data; *next is the offset after it.
Status ReadTag(std::string_view text, size_t at, AdifField* f, bool* has_data, size_t* next) {
  size_t close = text.find('>', at);
  if (close == std::string_view::npos) return Fault(at, "a tag has no closing '>'");
  std::string_view inside = text.substr(at + 1, close - at - 1);
  size_t colon = inside.find(':');
  f->name = Upper(inside.substr(0, colon));
  f->value.clear();
  if (f->name.empty()) return Fault(at, "a tag has no field name");
  *has_data = colon != std::string_view::npos;
  *next = close + 1;
  if (!*has_data) return Status::Ok();
  std::string_view len = inside.substr(colon + 1);
  len = len.substr(0, len.find(':'));  // the optional data type follows
  if (len.empty() || len.size() > 9) return Fault(at, "field " + f->name + " has a bad length");
  size_t n = 0;
  for (char c : len) {
    if (c < '0' || c > '9') return Fault(at, "field " + f->name + " has a bad length");
    n = n * 10 + static_cast<size_t>(c - '0');
  }
  if (n > text.size() - *next)
    return Fault(at, "field " + f->name + " of length " + std::to_string(n) +
                         " runs past the end of the file");
  f->value.assign(text.substr(*next, n));
  *next += n;
  return Status::Ok();
}

}  // namespace

Status ParseAdif(std::string_view text, AdifFile* out) {
  *out = AdifFile{};
  size_t at = 0;
  // A file starting with '<' has no header; otherwise everything up to <EOH> is.
  bool in_header = !text.empty() && text[0] != '<';
  AdifRecord rec;
  bool open = false;
  while ((at = text.find('<', at)) != std::string_view::npos) {
    AdifField f;
    bool has_data = false;
    size_t next = 0;
    if (Status s = ReadTag(text, at, &f, &has_data, &next); !s.ok()) return s;
    if (!has_data && f.name == "EOH") {
      // A file starting with '<' should have no header, but many put one there anyway.
      if (!out->records.empty()) return Fault(at, "<EOH> after the first record");
      out->header = std::move(rec.fields);
      rec = AdifRecord{};
      in_header = false;
      open = false;
    } else if (!has_data && f.name == "EOR") {
      if (in_header) return Fault(at, "<EOR> inside the header (no <EOH>)");
      const size_t fields = rec.fields.size();
      if (open) out->records.push_back(std::move(rec));
      rec = AdifRecord{};
      rec.fields.reserve(fields);  // the next record is most likely of the same shape
      open = false;
    } else if (has_data) {
      if (!in_header && !open) {
        rec.offset = at;
        open = true;
      }
      rec.fields.push_back(std::move(f));
    }
    // A data-less tag other than EOH/EOR is ignored, as readers of the format do.
    at = next;
  }
  if (in_header) return Fault(text.size(), "the header has no <EOH>");
  if (open) return Fault(rec.offset, "the last record has no <EOR>");
  return Status::Ok();
}

}  // namespace mx
