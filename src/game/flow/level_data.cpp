#include "game/flow/level_data.h"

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
  if (g.s.level.dataCursor < 0 || g.s.level.dataCursor >= kLevelDataItems) g.m.fatal("Out of DATA");
  return kItems[static_cast<std::size_t>(g.s.level.dataCursor++)];
}

}  // namespace

const std::array<LevelItem, kLevelDataItems>& levelData() {
  return kItems;
}

std::string readLevelText(Game& g) {
  return std::string(nextItem(g).text);
}

float readLevelNumber(Game& g) {
  const LevelItem& item = nextItem(g);
  if (!item.isNumber) g.m.fatal("Syntax error");
  return item.number;
}

Step readLevel(Game& g) {
  for (int r = 1; r <= 25; ++r) {
    g.s.level.rowText = readLevelText(g);
    if (g.s.level.rowText == kEndMarker) return Step::GameWon;
    g.s.level.playfield.setRow(r, g.s.level.rowText);
  }
  g.s.level.startCol = readLevelNumber(g);
  g.s.level.startRow = readLevelNumber(g);
  drainKeys(g, 15);
  g.s.bonus = 1000;
  return Step::LivesCheck;
}

}  // namespace hoplark
