// Grid squares of known places and edges, the degrees an operator types, and GRIDSQR.WIN.
#include "modules/grid_square.h"

#include <gtest/gtest.h>

#include "platform/keys.h"
#include "test_station.h"

namespace mx {
namespace {

// Checks the conversion from degrees to a grid square, the reading of typed degrees, and the
// window that joins the two. The upper edges 90 and 180 belong to the last square, RR99xx, instead
// of starting one past it, and values beyond the range give an empty string.
TEST(GridSquare, KnownPlacesAndEdges) {
  struct Case {
    double lat, lon;
    const char* grid;
  } cases[] = {{41.714775, -72.727260, "FN31pr"},  // W1AW, Newington CT
               {51.5, -0.12, "IO91wm"},
               {-34.93, 138.6, "PF95hb"},
               {0, 0, "JJ00aa"},
               {-90, -180, "AA00aa"},
               {90, 180, "RR99xx"},
               {91, 0, ""},
               {0, -180.5, ""}};
  for (const Case& c : cases)
    EXPECT_EQ(GridSquareOf(c.lat, c.lon), c.grid) << c.lat << " " << c.lon;
}

TEST(GridSquare, DegreesAsTyped) {
  // Minutes count as sixtieths: 41 30 is 41 + 30/60 = 41.5. They must stay below 60 and cannot
  // follow a decimal fraction.
  EXPECT_DOUBLE_EQ(*ReadDegrees("41.5", 90), 41.5);
  EXPECT_DOUBLE_EQ(*ReadDegrees("41 30", 90), 41.5);
  EXPECT_FALSE(ReadDegrees("41 60", 90));
  EXPECT_FALSE(ReadDegrees("91", 90));
  EXPECT_FALSE(ReadDegrees("-5", 90));
  EXPECT_FALSE(ReadDegrees("x", 90));
  EXPECT_FALSE(ReadDegrees("41.5 30", 90));
}

TEST(GridSquare, WindowShowsTheStationAndComputesOthers) {
  testing::TestStation t;  // the station at 41.714775 N, 72.727260 W
  t.console.Type("F").Type("51.5\r").Press(platform::key::kEnter).Type("0.12\r").Type("W\r");
  // The window keeps asking for keys, so the end of the script is what stops it; the screen still
  // shows the last result.
  EXPECT_THROW(RunGridSquare(*t.station, 0), platform::ScriptEnded);
  std::string grid;
  for (int c = 37; c < 43; ++c) grid.push_back(static_cast<char>(t.console.Screen().Get(c, 11).ch));
  EXPECT_EQ(grid, "IO91wm");
}

}  // namespace
}  // namespace mx
