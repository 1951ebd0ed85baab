/*
 * Keeps the exact calls and long prefixes in one sorted vector and searches it by halves. Assign
 * and Decode are the two ways in: Assign filters and sorts whatever it is given, while Decode
 * refuses a file that is not already valid and in order. Both establish the order defined by
 * Before, on which Lookup, and through it Find and LongestPrefix, depend. Encode writes the
 * entries back in that same order.
 */
#include "countries/exact_calls.h"

#include <algorithm>

#include "base/bytes.h"
#include "countries/assign_table.h"
#include "platform/file_system.h"

namespace mx {
namespace {

namespace R {                // the record's offsets
constexpr size_t kText = 0;  // length byte + 11 characters
constexpr size_t kKind = 12;
constexpr size_t kCountry = 14;
}  // namespace R

bool Before(const ExactCalls::Entry& a, const ExactCalls::Entry& b) {
  // When the kinds differ, a comes first exactly when b is the prefix, which puts the calls ahead
  // of the prefixes.
  return a.prefix != b.prefix ? b.prefix : a.text < b.text;
}

bool Usable(std::string_view text) {
  return !text.empty() && text.size() <= kExactCallWidth &&
         std::all_of(text.begin(), text.end(),
                     [](char c) { return CharIndex(c) != 0 || c == '/'; });
}

bool InTable(int country) {
  return country >= 1 && country <= kMaxTableCountry;
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// record counts from 0 and the message from 1, so index 0 is reported as record 1.
Status Damaged(size_t record, const std::string& what) {
  return Status::Error(StatusCode::kCorrupt, std::string(kExactCallFileName) + " record " +
                                                 std::to_string(record + 1) + ": " + what);
}

}  // namespace

void ExactCalls::Assign(std::vector<Entry> entries) {
  std::erase_if(entries, [](const Entry& e) { return !Usable(e.text) || !InTable(e.country); });
  // The stable sort keeps equal texts in the order given, and unique keeps the first of each run;
  // together they let the first number win. An unstable sort would leave that to chance.
  std::stable_sort(entries.begin(), entries.end(), Before);
  auto same = [](const Entry& a, const Entry& b) {
    return a.prefix == b.prefix && a.text == b.text;
  };
  entries.erase(std::unique(entries.begin(), entries.end(), same), entries.end());
  entries_ = std::move(entries);
}

Status ExactCalls::Decode(std::span<const uint8_t> bytes) {
  if (bytes.size() % kExactCallRecordSize != 0)
    return Status::Error(StatusCode::kCorrupt, std::string(kExactCallFileName) +
                                                   " is not a whole number of 16-byte records");
  // Collected apart from entries_, so a bad record leaves the table already held unchanged. Empty
  // input passes and gives an empty table.
  std::vector<Entry> entries;
  for (size_t i = 0; i < bytes.size() / kExactCallRecordSize; ++i) {
    std::span<const uint8_t> r = bytes.subspan(i * kExactCallRecordSize, kExactCallRecordSize);
    if (r[R::kText] < 1 || r[R::kText] > kExactCallWidth)
      return Damaged(i, "the length is not 1 to 11");
    if (r[R::kKind] > 1) return Damaged(i, "the kind is neither a call nor a prefix");
    Entry e{GetText(r, R::kText, kExactCallWidth), GetI16(r, R::kCountry), r[R::kKind] == 1};
    if (!Usable(e.text)) return Damaged(i, "\"" + e.text + "\" has a character no call has");
    if (!InTable(e.country))
      return Damaged(i, "country " + std::to_string(e.country) + " is outside the table");
    // Before is strict, so a repeated text of the same kind is refused here as well. Comparing
    // with the last entry is enough, since those ahead of it are already in order.
    if (!entries.empty() && !Before(entries.back(), e))
      return Damaged(i, "the records are not in order");
    entries.push_back(std::move(e));
  }
  entries_ = std::move(entries);
  return Status::Ok();
}

std::vector<uint8_t> ExactCalls::Encode() const {
  std::vector<uint8_t> out(entries_.size() * kExactCallRecordSize, 0);
  for (size_t i = 0; i < entries_.size(); ++i) {
    std::span<uint8_t> r = std::span(out).subspan(i * kExactCallRecordSize, kExactCallRecordSize);
    PutPaddedText(r, R::kText, kExactCallWidth, entries_[i].text);
    // The length comes from the text and not from the padded width, so Decode gets the text back
    // without its blanks. It fits, as no stored text is longer than 11.
    r[R::kText] = static_cast<uint8_t>(entries_[i].text.size());
    r[R::kKind] = entries_[i].prefix ? 1 : 0;
    PutI16(r, R::kCountry, static_cast<int16_t>(entries_[i].country));
  }
  return out;
}

int ExactCalls::Lookup(std::string_view text, bool prefix) const {
  // The country in the key is a filler that Before ignores.
  Entry key{std::string(text), 0, prefix};
  auto it = std::lower_bound(entries_.begin(), entries_.end(), key, Before);
  // lower_bound gives the first entry not before the key, which may be a different text or kind,
  // so both are compared. 0 can stand for absent because stored countries start at 1.
  return it != entries_.end() && it->prefix == prefix && it->text == text ? it->country : 0;
}

int ExactCalls::Find(std::string_view call) const {
  return Lookup(Trimmed(call), false);
}

int ExactCalls::LongestPrefix(std::string_view text) const {
  text = Trimmed(text);
  // Tries the whole text first and drops one character at a time, so the first hit is the longest.
  // With VK9FC listed as a prefix, VK9FCX misses at six characters and hits at five. A call entry
  // with the same text does not count.
  for (size_t n = std::min(text.size(), kExactCallWidth); n > 0; --n)
    if (int country = Lookup(text.substr(0, n), true)) return country;
  return 0;
}

Status ReadExactCalls(platform::FileSystem& fs, const std::string& path, ExactCalls* out) {
  *out = ExactCalls();
  if (!fs.Exists(path)) return Status::Ok();
  std::vector<uint8_t> bytes;
  Status s = fs.ReadAll(path, &bytes);
  return s.ok() ? out->Decode(bytes) : s;
}

}  // namespace mx
