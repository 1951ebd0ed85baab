#include "modules/contact_match.h"

#include "clock/dates.h"
#include "logdb/log_store.h"

namespace mx {
namespace {

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Call, band and mode: what makes two contacts the same station's on one band and mode.
bool SameStation(const ContactRecord& a, const ContactRecord& b) {
  return Trimmed(a.CallView()) == Trimmed(b.CallView()) &&
         Trimmed(a.BandView()) == Trimmed(b.BandView()) &&
         Trimmed(a.ModeView()) == Trimmed(b.ModeView());
}

bool SameTime(const ContactRecord& a, const ContactRecord& b) {
  return Trimmed(a.DateView()) == Trimmed(b.DateView()) &&
         Trimmed(a.TimeView()) == Trimmed(b.TimeView());
}

// FNV-1a over the trimmed fields, each ended by a separator: the hash maps' keys, so holding
// a contact builds no strings; a hit is confirmed by comparing the fields themselves.
uint64_t HashOf(std::initializer_list<std::string_view> fields) {
  uint64_t h = 14695981039346656037ull;
  for (std::string_view f : fields) {
    for (char ch : Trimmed(f)) h = (h ^ static_cast<uint8_t>(ch)) * 1099511628211ull;
    h = (h ^ 0xFFu) * 1099511628211ull;
  }
  return h;
}

uint64_t StationKey(const ContactRecord& c) {
  return HashOf({c.CallView(), c.BandView(), c.ModeView()});
}

uint64_t ContactKey(const ContactRecord& c) {
  return HashOf({c.CallView(), c.BandView(), c.ModeView(), c.DateView(), c.TimeView()});
}

// Seconds between the two contacts' times; -1 when either date or time does not read.
int64_t SecondsApart(const ContactRecord& a, const ContactRecord& b) {
  DayTime ta, tb;
  if (!ReadStoredDateTime(a.Date(), a.Time(), &ta) || !ReadStoredDateTime(b.Date(), b.Time(), &tb))
    return -1;
  int64_t d = (ta.day - tb.day) * 86400 + (ta.seconds - tb.seconds);
  return d < 0 ? -d : d;
}

}  // namespace

// The nearest contact of the log in the key-1 range [low, high] that is c's station and fits.
template <typename Fits>
bool ContactMatcher::FindLogged(const ContactRecord& c, const std::string& low,
                                const std::string& high, const Fits& fits, Match* out,
                                bool* error) {
  *out = Match{};
  *error = false;
  std::vector<std::pair<int32_t, ContactRecord>> logged;
  if (!log_.ListContacts(1, low, high, SIZE_MAX, &logged)) {
    *error = true;
    return false;
  }
  int64_t best = -1;
  for (const auto& [recno, other] : logged) {
    int64_t apart = 0;
    if (!SameStation(c, other) || !fits(other, &apart)) continue;
    if (best >= 0 && apart >= best) continue;
    best = apart;
    *out = Match{true, false, recno, 0, other};
  }
  return out->found;
}

bool ContactMatcher::FindConfirmed(const ContactRecord& c, Match* out, bool* error) {
  auto fits = [&](const ContactRecord& other, int64_t* apart) {
    *apart = SecondsApart(c, other);
    return *apart >= 0 && *apart <= kConfirmWindowSeconds;
  };
  // Every contact with the call's key part, whatever the date part of key 1 holds: the window
  // may reach into the day before or after.
  const std::string part = CallKeyPart(c.Call());
  const std::string high = part + std::string(kKeyMaxLength[1] - part.size(), '\xFF');
  FindLogged(c, part, high, fits, out, error);
  if (*error) return false;
  int64_t best = out->found ? SecondsApart(c, out->contact) : -1;
  auto [from, to] = held_by_station_.equal_range(StationKey(c));
  for (auto it = from; it != to; ++it) {
    int64_t apart = 0;
    const ContactRecord& other = held_[it->second];
    if (!SameStation(c, other) || !fits(other, &apart) || (best >= 0 && apart >= best)) continue;
    best = apart;
    *out = Match{true, true, 0, it->second, held_[it->second]};
  }
  return out->found;
}

bool ContactMatcher::FindSame(const ContactRecord& c, Match* out, bool* error) {
  auto fits = [&](const ContactRecord& other, int64_t* apart) {
    *apart = 0;
    return SameTime(c, other);
  };
  // Only the contacts of the call on that date.
  const std::string key = BuildKey(c, 1);
  if (FindLogged(c, key, key, fits, out, error) || *error) return out->found;
  auto [from, to] = held_by_contact_.equal_range(ContactKey(c));
  for (auto it = from; it != to; ++it) {
    const ContactRecord& other = held_[it->second];
    if (SameStation(c, other) && SameTime(c, other)) {
      *out = Match{true, true, 0, it->second, other};
      break;
    }
  }
  return out->found;
}

void ContactMatcher::Hold(const ContactRecord& c) {
  held_by_station_.emplace(StationKey(c), held_.size());
  held_by_contact_.emplace(ContactKey(c), held_.size());
  held_.push_back(c);
}

}  // namespace mx
