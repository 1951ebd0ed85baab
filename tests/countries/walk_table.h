// The hand-made table of the walk tests: every path of the walk appears in it once.
#pragma once

#include <vector>

#include "countries/assign_table.h"
#include "countries/country_record.h"

namespace mx::testing {

// Countries: 1 One, 2 Alpha, 3 Bravo, 4 Charlie (not choosable), 5 Delta, 6 England,
// 7 Ontario, 8 Hawaii, 9 Glorioso, 10 Athos, 11 Kure.
std::vector<CountryRecord> WalkCountries();
// Rows: G3 -> 6; K1 choice(2, 3); K2 choice(4, 5, 3); K3 choice(1, 2); K4 unassigned;
// KH (row 40): 6 -> 8, 7 -> row 42 (K -> 11, else 8); VE (43): 3 -> 7; W0..W9 -> 2;
// FR (44): 1 -> row 45 (G -> 9), 5 -> 5; SV (46): A -> 10, 2 -> 2; Q1, Q2, Q3 invalid values;
// KA (41): any digit -> 3; ZL -> row 78 (empty: the start-up overrides fill it).
AssignTable WalkTable();

constexpr int kChoiceTwoChoosable = 130;
constexpr int kChoiceFirstNotChoosable = 131;
constexpr int kChoiceStartsWithOne = 132;

}  // namespace mx::testing
