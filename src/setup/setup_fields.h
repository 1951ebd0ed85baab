// The set-up program's field table: every CONFIG.REC field the logger reads (and the station
// settings of MARANTIX.INI beside it: the call sign and the network peers), with its page and place
// on the screen, the text it is shown as, the check that text must pass and a help text. The table
// is the one place that says what a valid setting is: the editor checks each field when it is left
// and all of them again before saving, so nothing the logger would misread is ever written.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/config_record.h"
#include "config/station_settings.h"

namespace mx {

// What the set-up program edits: the record and the station settings of MARANTIX.INI.
struct SetupModel {
  ConfigRecord config;
  StationSettings settings;
};

enum SetupPage {
  kPageStation,
  kPageContact,
  kPageEntry,
  kPageScreen,
  kPagePrinter,
  kPageRadio,
  kPageTnc,
  kPageNetwork,
  kPageFiles,
  kPageCount
};

struct SetupField {
  int page = kPageStation;
  int row = 4, label_col = 3, field_col = 34;  // label and value positions (1-based)
  std::string label;
  int width = 1;          // cells of the value
  std::string allowed;    // characters accepted; empty: any printable
  bool upper = true;      // letters typed become capitals
  std::string help;       // shown by F1
  bool has_list = false;  // F2 opens a list to choose from
  // The value as the operator sees it.
  std::function<std::string(const SetupModel&)> get;
  // Checks text (blanks trimmed) and, when usable, stores it; returns "" or the message.
  std::function<std::string(SetupModel&, const std::string&)> set;
  // Optional remark drawn after the value (a colour's name, the meaning of a code).
  std::function<std::string(const SetupModel&)> note;
};

const std::vector<SetupField>& SetupFields();
const char* SetupPageTitle(int page);
// Headings and lines of explanation drawn on a page besides its fields.
struct SetupText {
  int col, row;
  std::string text;
};
std::vector<SetupText> SetupPageTexts(int page);

// Stores text (blanks trimmed) when it differs from the field's value, so an untouched field
// keeps its bytes exactly; returns "" or the field's message, leaving the model unchanged then.
std::string ApplyField(const SetupField& field, SetupModel& model, const std::string& text);
// The first field whose shown value fails its own check (index and message), if any.
std::optional<std::pair<size_t, std::string>> FirstInvalidField(const SetupModel& model);

// Hours to add to local time for UTC, from UtcOffset and the east-longitude rule.
int HoursToUtc(const ConfigRecord& config);
// The radio family's protocol kind for a letter A..Y ("" for any other).
std::string RadioFamilyKind(char letter);

}  // namespace mx
