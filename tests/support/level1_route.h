#pragma once
// A route through level 1 from its start cell (20, 17) to the last of its 16 items, one key a
// turn, for a game started with speed 0, generator seed 1 and the clock at noon, each key
// pressed at least a tenth of a second after the one before. A "." is such a pause at the key
// wait (a key the play loop ignores); each leg ends where its comment says.

#include <string>
#include <vector>

namespace hoplark::testing {

inline const std::vector<std::string>& level1Route() {
  static const std::vector<std::string> route = {
      "4444444444",     // off the west end of the start girder, one row down to (10, 18)
      "444444",         // to the ladder in column 4, where a spark turns down the column
      "6..........",    // out of its way to (5, 18) while it passes
      "4",              // back to the ladder
      "22222",          // down to the lowest floor, (4, 23)
      "44",             // item (2, 23)
      "666666666666",   // to (14, 23)
      "8",              // item (14, 21) at the top of a straight jump
      "66666666",       // up the low girder of row 23, to (22, 22)
      "66",             // off its end, to (24, 23)
      "8",              // item (24, 21)
      "6666666666666",  // to the ladder in column 37
      "66",             // item (39, 23)
      "44",             // back to the ladder
      "888888",         // up to its top and out with a hop, (37, 17)
      "4",              // down onto the girder of row 19, (36, 18)
      "44444",          // under the rope of column 31
      "8",              // a jump into the rope: ridden up onto the girder of row 14, (31, 13)
      "6",              // (32, 13)
      "8",              // item (32, 11)
      "9",              // over the gap, (36, 13)
      "666",            // (39, 13)
      "8",              // item (39, 11); no descent at column 39, it falls back
      "44",             // to the ladder in column 37
      "888888888",      // up to its top and out with a hop, (37, 4)
      "66",             // item (39, 4)
      "444444",         // to (33, 4)
      "7",              // over the gap, (29, 4)
      "444",            // item (26, 4)
      "7",              // over the gap, falling onto the girder of row 7, (22, 6)
      "6",              // item (23, 5), above the figure
      "66",             // off the girder's east end, down to (25, 8)
      "66",             // item (27, 8)
      "444",            // off the girder's west end, down to (24, 9)
      "4444",           // to the ladder in column 20
      "888",            // up to (20, 6)
      "444",            // item (17, 5), above the figure
      "4",              // (16, 6)
      "7",              // item (14, 4) at the top; down to (12, 8)
      "6",              // item (13, 8)
      "66",             // off the girder's east end, down to (15, 9)
      "66666",          // back to the ladder in column 20
      "2222",           // down to (20, 13)
      "444444",         // to (14, 13)
      "7",              // over the gap, (10, 13)
      "44",             // (8, 13)
      "8",              // item (8, 11)
      "7",              // over the gap onto the ladder in column 4, (4, 13)
      "44",             // (2, 13)
      "8",              // item (2, 11); no descent at column 2, it falls back
      "66",             // to the ladder in column 4
      "888888888",      // up to its top and out with a hop, (4, 4)
      "4",              // (3, 4)
      "4",              // the last item, (2, 4)
  };
  return route;
}

// The whole route as one text of keys.
inline std::string level1RouteKeys() {
  std::string keys;
  for (const std::string& leg : level1Route()) keys += leg;
  return keys;
}

}  // namespace hoplark::testing
