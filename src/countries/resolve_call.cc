/*
 * Turns a call into a country number, asking the operator where the prefix table leaves a choice.
 * ResolveCall walks the table and acts on the kind of result: it shows a country, clears the row,
 * opens the country list, or hands a choice row to ChooseAmongCountries. The outcome is spread
 * over the returned status, *country and the shared country_found flag, so an Ok status alone
 * doesn't mean that a country was found.
 */
#include "countries/resolve_call.h"

#include "base/bytes.h"
#include "countries/country_list.h"
#include "countries/country_tables.h"
#include "countries/location.h"
#include "logdb/contact_record.h"
#include "platform/console.h"
#include "platform/tone_schedule.h"
#include "station/station.h"
#include "windows/window_ids.h"
#include "windows/window_stack.h"

namespace mx {

namespace {}  // namespace

namespace {

// Call too short for the table: the length error window in country-contacts mode, then the
// location cleared.
void TooFewLetters(Station& station) {
  if (station.entry.country_contacts && station.windows) {
    station.windows->ShowWindow(win::kLetters, 1, true, true);
  }
  if (!station.entry.round_table) ClearLocation(station);
}

}  // namespace

Status ResolveCall(Station& station, std::string_view call, int* country, bool use_given,
                   bool allow_choice, ContactRecord& contact, bool silent) {
  CountryTables& tables = *station.countries;
  if (use_given) {
    tables.country_found = false;
    Status s = ShowCountry(station, *country, contact);
    if (*country != 0) tables.country_found = true;
    return s;
  }
  // Both are preset because some branches below return without setting them: a choice list that is
  // not offered leaves *country at kMaritimeCountry and the flag false.
  tables.country_found = false;
  *country = kMaritimeCountry;
  Walk w = WalkCall(tables.assign(), call);
  switch (w.kind) {
    case Walk::kNoIndex:
      *country = 0;
      return Status::Ok();
    case Walk::kTooShort:
      if (!silent) TooFewLetters(station);
      *country = 0;
      return Status::Ok();
    case Walk::kCountry:
      *country = w.value;
      tables.country_found = true;
      // In silent mode the number and the flag are still set, but ShowCountry is skipped, so the
      // contact's zone is not updated here.
      return silent ? Status::Ok() : ShowCountry(station, w.value, contact);
    case Walk::kChoiceList: {
      bool choosing = allow_choice || station.config.CountryPromptAtCall == "Y";
      if (silent) return Status::Ok();
      if (!choosing) {
        ClearLocation(station);
        return Status::Ok();
      }
      // Set before the operator chooses, so the flag stays true even when the choice ends with 0.
      tables.country_found = true;
      return ChooseAmongCountries(station, w.value, contact, country);
    }
    case Walk::kUnassigned: {
      if (silent) return Status::Ok();
      int picked = 0;
      // The operator may pick from the whole list; country_found stays false here even after a
      // pick.
      CountryListPick(station, &picked);
      *country = picked;
      return picked != 0 ? ShowCountry(station, picked, contact) : Status::Ok();
    }
  }
  return Status::Ok();
}

namespace {

struct Candidate {
  int number;
  std::string name;
};

// Reads the listed countries; false when the list must end the choice with 0.
Status CollectCandidates(CountryTables& tables, int row, std::vector<Candidate>* out, bool* valid) {
  *valid = true;
  for (int number : ChoiceListRow(tables.assign(), row)) {
    bool found = false;
    // Numbers below 2 are not looked up; they count as not found and so end the whole choice.
    Status s = number < 2 ? Status::Ok() : tables.ReadCountry(number, &found);
    if (!s.ok()) return s;
    if (!found) {
      *valid = false;
      return Status::Ok();
    }
    // ReadCountry filled the shared buffer, which the next pass overwrites, so number and name are
    // copied out now. Once kMaxChoosable is reached the loop still reads on, and a later missing
    // country still makes the row invalid.
    if (tables.buffer.Choosable() && out->size() < kMaxChoosable) {
      out->push_back({number, PadRight(tables.buffer.CountryName(), 13)});
    }
  }
  return Status::Ok();
}

void AttentionBeep(Station& station) {
  if (station.config.ErrorBeep == "Y") station.tones->Play(platform::kAttentionBeep);
}

}  // namespace

Status ChooseAmongCountries(Station& station, int row, ContactRecord& contact, int* chosen) {
  CountryTables& tables = *station.countries;
  *chosen = 0;
  std::vector<Candidate> candidates;
  bool valid = true;
  Status s = CollectCandidates(tables, row, &candidates, &valid);
  // *chosen is still 0 here, whether the read failed, the row was invalid or nothing in it was
  // choosable.
  if (!s.ok() || !valid || candidates.empty()) return s;
  // A single candidate needs no question, so it is taken even when AskAmbiguousCountry is 0.
  if (candidates.size() == 1) {
    *chosen = candidates[0].number;
    return ShowCountry(station, *chosen, contact);
  }
  if (station.config.AskAmbiguousCountry == 0) return Status::Ok();
  AttentionBeep(station);
  bool mono = station.platform.console.Monochrome();
  display::FrameSpec frame;
  frame.left = 32;
  frame.top = 5;
  frame.right = 62;
  frame.bottom = 17;
  frame.title = "Select One";
  frame.window_attr = mono ? 0x0F : 0x4E;
  frame.frame_attr = mono ? 0x7F : 0x4E;
  display::PickListSpec spec = CountryPickSpec(frame, mono ? 0x70 : 0x0E);
  spec.columns = 2;
  std::vector<std::string> items;
  // Same order as candidates, so the picked index can be used on either.
  for (const Candidate& c : candidates) items.push_back(c.name);
  display::PickResult r =
      display::PickFromList(station.platform.console, *station.wait_key, spec, items);
  if (r.chosen()) {
    *chosen = candidates[static_cast<size_t>(r.index)].number;
    return ShowCountry(station, *chosen, contact);
  }
  int picked = 0;
  CountryListPick(station, &picked);
  *chosen = picked != 0 ? picked : candidates[0].number;
  return ShowCountry(station, *chosen, contact);
}

}  // namespace mx
