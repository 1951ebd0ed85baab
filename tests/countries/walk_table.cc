/*
 * Supplies the countries and the assignment table that the walk and resolve tests share. The first
 * index of an entry is a row, reached by the call's first character or by a continuation value
 * such as 40, and the second is the next character's index.
 */
#include "walk_table.h"

#include "small_tables.h"

namespace mx::testing {

// Position gives the number, so a country inserted in the middle renumbers those after it and
// breaks the table below.
std::vector<CountryRecord> WalkCountries() {
  return {Country("One", 1, 10, 10),        Country("Alpha", 5, 42, -72),
          Country("Bravo", 4, 40, -90),     Country("Charlie", 3, 37, -120, false),
          Country("Delta", 4, 31, -99),     Country("England", 14, 52, -1),
          Country("Ontario", 4, 50, -85),   Country("Hawaii", 31, 21, -157),
          Country("Glorioso", 39, -11, 47), Country("Athos", 20, 40, 24),
          Country("Kure", 31, 28, -178)};
}

AssignTable WalkTable() {
  AssignTable t;
  Set(t, CharIndex('G'), '3', CountryEntry(6));
  Set(t, CharIndex('K'), '1', kChoiceTwoChoosable);
  Set(t, CharIndex('K'), '2', kChoiceFirstNotChoosable);
  Set(t, CharIndex('K'), '3', kChoiceStartsWithOne);
  Set(t, CharIndex('K'), 'H', 40);
  Set(t, CharIndex('K'), 'A', 41);
  Set(t, 40, '6', CountryEntry(8));
  Set(t, 40, '7', 42);
  // The whole row is filled before K is set to Kure; the other way round, the loop would overwrite
  // it.
  for (int c = 1; c <= 36; ++c) t.SetEntry(42, c, CountryEntry(8));
  Set(t, 42, 'K', CountryEntry(11));
  for (char d = '0'; d <= '9'; ++d) {
    Set(t, CharIndex('W'), d, CountryEntry(2));
    Set(t, 41, d, CountryEntry(3));
  }
  Set(t, CharIndex('V'), 'E', 43);
  Set(t, 43, '3', CountryEntry(7));
  Set(t, CharIndex('F'), 'R', 44);
  Set(t, 44, '1', 45);
  Set(t, 44, '5', CountryEntry(5));
  Set(t, 45, 'G', CountryEntry(9));
  Set(t, CharIndex('S'), 'V', 46);
  Set(t, 46, 'A', CountryEntry(10));
  Set(t, 46, '2', CountryEntry(2));
  Set(t, CharIndex('Z'), 'L', kOverrideRow);
  Set(t, CharIndex('Q'), '1', 20);
  Set(t, CharIndex('Q'), '2', 950);
  Set(t, CharIndex('Q'), '3', -7);
  // Choice rows hold plain country numbers without the base, and the first zero ends the list.
  t.SetEntry(kChoiceTwoChoosable, 1, 2);
  t.SetEntry(kChoiceTwoChoosable, 2, 3);
  t.SetEntry(kChoiceFirstNotChoosable, 1, 4);
  t.SetEntry(kChoiceFirstNotChoosable, 2, 5);
  t.SetEntry(kChoiceFirstNotChoosable, 3, 3);
  t.SetEntry(kChoiceStartsWithOne, 1, 1);
  t.SetEntry(kChoiceStartsWithOne, 2, 2);
  return t;
}

}  // namespace mx::testing
