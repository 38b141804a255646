#include "game/flow/level_data.h"

#include <algorithm>

#include "game/core/text_helpers.h"
#include "machine/machine.h"

namespace hoplark {

namespace {

constexpr LevelItem text(std::string_view t) {
  return {t, 0, false};
}

constexpr LevelItem number(float n) {
  return {{}, n, true};
}

constexpr std::array<LevelItem, kLevelDataItems> kItems = {
    // Title picture: colour letters, rows 1 to 25.
    text("        C C CCC C C C   CCC CC          "),
    text("        C C C    C  C   C C C C         "),
    text("        C C CC   C  C   C C CC          "),
    text("         C  CCC C C CCC CCC C C         "),
    text("                                        "),
    text("                        BBBBBBBBBBBB    "),
    text("            WWWW        BB        BB    "),
    text("          WWWW    WW    BB        BB    "),
    text("        RRRRRRRRRR      BB        BB    "),
    text("      RR  RRRR          BBBBBBBBBBBB    "),
    text("      WW  RRRR          BB        BB    "),
    text("          MMMM          BB        BB    "),
    text("        MMMMMMMMMM      BB        BB    "),
    text("      MM        MM      BBBBBBBBBBBB    "),
    text("    WW          WWWW    BB        BB    "),
    text("          YYYY          BB        BB    "),
    text("          YYYY          BB        BB    "),
    text("                        BBBBBBBBBBBB    "),
    text("                        BB        BB    "),
    text("    GGGGGGGGGGGGGGGGGGGGBBGGGGGGGGBB    "),
    text("    GG  GG  GG  GG  GG  BB  GG  GGBB    "),
    text("    GGGGGGGGGGGGGGGGGGGGBBBBBBBBBBBB    "),
    text("                                        "),
    text("                                        "),
    text("                                        "),
    // Level 1, rows 1 to 25, then its start column and row.
    text("                                        "),
    text("                                        "),
    text("                                        "),
    text(" o           o           o            o "),
    text(" ==#===   ====  o     o  ====   ====#== "),
    text("   #               #                #   "),
    text("   #           ====#====            #   "),
    text("   #        o      #      o         #   "),
    text("   #      ====     #    ====        #   "),
    text("   #         ======#=====           #   "),
    text(" o #   o           #           o    # o "),
    text("   #               #                #   "),
    text("   #           #   #   #            #   "),
    text(" ====  ===   ==#=======#==   ===   ==== "),
    text("        +      #       #      +         "),
    text("        +      #       #      +         "),
    text("               #       #                "),
    text("   #      ===================       #   "),
    text(" ==#=======                 ========#== "),
    text("   #                                #   "),
    text("   #         o         o            #   "),
    text("   #                                #   "),
    text(" o #           =======              # o "),
    text(" ====================================== "),
    text("                                        "),
    number(20),
    number(17),
    // Level 2, rows 1 to 25, then its start column and row.
    text("                                        "),
    text("                                        "),
    text("                                        "),
    text("             o            o             "),
    text(" #  o     =========#=========     o   # "),
    text(" #====             #            ======# "),
    text(" #   ===   #       #      #   ===     # "),
    text(" #     ====#==============#====       # "),
    text(" #         #              #           # "),
    text(" # o    #  #       o      #    o      # "),
    text(" ===   =#=============================# "),
    text("        #                             # "),
    text("        #                             # "),
    text("        #                             # "),
    text(" #      #             o      #   o    # "),
    text(" #=============       =======#========= "),
    text(" #                           #          "),
    text(" #                           #        # "),
    text(" #===============          ==#========# "),
    text(" #              ===          #        # "),
    text(" #                ===        #        # "),
    text(" #   o              === o    #        # "),
    text(" ======               =========     === "),
    text("                                        "),
    text("                                        "),
    number(37),
    number(22),
    // Level 3, rows 1 to 25, then its start column and row.
    text("                                        "),
    text("                                        "),
    text("                                        "),
    text("                                        "),
    text("  o         #   o     o    #          o "),
    text(" ===========#=====   ======#=========== "),
    text("            #              #            "),
    text("            #              #            "),
    text(" o          #       #      #          o "),
    text(" ===   =======   ===#==   =======   === "),
    text(" +                  #                 + "),
    text(" +                  #                 + "),
    text(" +    #       o     #     o      #    + "),
    text(" +   =#========   =====   =======#=   + "),
    text(" +    #         o      o         #    + "),
    text(" +    #                          #    + "),
    text(" +    #                          #    + "),
    text(" +    #         #      #         #    + "),
    text(" +   ===========#======#===========   + "),
    text(" +              #      #              + "),
    text("        o       #      #       o        "),
    text(" o              #      #              o "),
    text(" ====================================== "),
    text("                                        "),
    text("                                        "),
    number(21),
    number(13),
    // Level 4, rows 1 to 25, then its start column and row.
    text("                                        "),
    text("                                        "),
    text("                                        "),
    text("       o      o         o      o        "),
    text(" =#========   ====   ====   =========#= "),
    text("  #                                  #  "),
    text("  #                                  #  "),
    text("  #   o          o            #      #  "),
    text(" ========   ==================#======== "),
    text("  +     ==                    #         "),
    text("         ==                   #         "),
    text("  o       ==  o    #     o    #     o   "),
    text(" ==================#=================== "),
    text("  +                #                 +  "),
    text("                   #                    "),
    text("   o         o     #     o          o   "),
    text(" ========   =======#========   ======== "),
    text("  +                #                 +  "),
    text("  +   o            #             o   +  "),
    text("  +  ===   ========#=========   ===  +  "),
    text("  +                #                 +  "),
    text("  +                #                 +  "),
    text("  +o               #                o+  "),
    text(" ====================================== "),
    text("                                        "),
    number(20),
    number(12),
    text(kEndMarker),
};

// The item under the read cursor, which then moves on; the stream is never rewound.
const LevelItem& nextItem(Game& g) {
  if (g.s.levelDataCursor < 0 || g.s.levelDataCursor >= kLevelDataItems) g.m.fatal("Out of DATA");
  return kItems[static_cast<std::size_t>(g.s.levelDataCursor++)];
}

}  // namespace

const std::array<LevelItem, kLevelDataItems>& levelData() {
  return kItems;
}

int levelCount() {
  static constexpr auto kNumbers = std::count_if(
      kItems.begin(), kItems.end(), [](const LevelItem& item) { return item.isNumber; });
  return static_cast<int>(kNumbers / 2);
}

std::string readLevelText(Game& g) {
  return std::string(nextItem(g).text);
}

float readLevelNumber(Game& g) {
  const LevelItem& item = nextItem(g);
  if (!item.isNumber) g.m.fatal("Syntax error");
  return item.number;
}

void skipLevels(Game& g, int levels) {
  for (int level = 0; level < levels; ++level) {
    for (int r = 1; r <= 25; ++r) readLevelText(g);
    readLevelNumber(g);
    readLevelNumber(g);
  }
}

Step readLevel(Game& g) {
  for (int r = 1; r <= 25; ++r) {
    g.s.rowText = readLevelText(g);
    if (g.s.rowText == kEndMarker) return Step::GameWon;
    g.s.playfield.setRow(r, g.s.rowText);
  }
  g.s.startCol = readLevelNumber(g);
  g.s.startRow = readLevelNumber(g);
  drainKeys(g, 15);
  g.s.bonus = 1000;
  return Step::LivesCheck;
}

}  // namespace hoplark
