#include "modules/contact_match.h"

#include "clock/dates.h"
#include "logdb/log_store.h"

namespace mx {
namespace {

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

bool SameStation(const ContactRecord& a, const ContactRecord& b) {
  return Trimmed(a.Call()) == Trimmed(b.Call()) && Trimmed(a.Band()) == Trimmed(b.Band()) &&
         Trimmed(a.Mode()) == Trimmed(b.Mode());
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

template <typename Fits>
bool ContactMatcher::Find(const ContactRecord& c, const Fits& fits, Match* out, bool* error) {
  *out = Match{};
  *error = false;
  int64_t best = -1;
  auto consider = [&](const ContactRecord& other, bool pending, int32_t recno, size_t index) {
    int64_t apart = 0;
    if (!SameStation(c, other) || !fits(other, &apart)) return;
    if (best >= 0 && apart >= best) return;
    best = apart;
    *out = Match{true, pending, recno, index, other};
  };
  // Every contact with the call's key part, whatever the date part of key 1 holds.
  const std::string part = CallKeyPart(c.Call());
  std::vector<std::pair<int32_t, ContactRecord>> logged;
  const std::string high = part + std::string(kKeyMaxLength[1] - part.size(), '\xFF');
  if (!log_.ListContacts(1, part, high, SIZE_MAX, &logged)) {
    *error = true;
    return false;
  }
  for (const auto& [recno, other] : logged) consider(other, false, recno, 0);
  auto [from, to] = held_by_call_.equal_range(Trimmed(c.Call()));
  for (auto it = from; it != to; ++it) consider(held_[it->second], true, 0, it->second);
  return out->found;
}

bool ContactMatcher::FindConfirmed(const ContactRecord& c, Match* out, bool* error) {
  return Find(
      c,
      [&](const ContactRecord& other, int64_t* apart) {
        *apart = SecondsApart(c, other);
        return *apart >= 0 && *apart <= kConfirmWindowSeconds;
      },
      out, error);
}

bool ContactMatcher::FindSame(const ContactRecord& c, Match* out, bool* error) {
  return Find(
      c,
      [&](const ContactRecord& other, int64_t* apart) {
        *apart = 0;
        return Trimmed(other.Date()) == Trimmed(c.Date()) &&
               Trimmed(other.Time()) == Trimmed(c.Time());
      },
      out, error);
}

void ContactMatcher::Hold(const ContactRecord& c) {
  held_by_call_.emplace(Trimmed(c.Call()), held_.size());
  held_.push_back(c);
}

}  // namespace mx
