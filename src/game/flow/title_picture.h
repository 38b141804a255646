#pragma once
// The title picture: 25 rows of colour letters, one 8x8 box each (title_screen.h says which
// letter is which colour). It heads the level data, which is read front to back.

#include <array>
#include <string_view>

namespace hoplark {

// One row of the picture a line.
// clang-format off
inline constexpr std::array<std::string_view, 25> kTitlePicture = {
    "        C C CCC C C C   CCC CC          ",
    "        C C C    C  C   C C C C         ",
    "        C C CC   C  C   C C CC          ",
    "         C  CCC C C CCC CCC C C         ",
    "                                        ",
    "                        BBBBBBBBBBBB    ",
    "            WWWW        BB        BB    ",
    "          WWWW    WW    BB        BB    ",
    "        RRRRRRRRRR      BB        BB    ",
    "      RR  RRRR          BBBBBBBBBBBB    ",
    "      WW  RRRR          BB        BB    ",
    "          MMMM          BB        BB    ",
    "        MMMMMMMMMM      BB        BB    ",
    "      MM        MM      BBBBBBBBBBBB    ",
    "    WW          WWWW    BB        BB    ",
    "          YYYY          BB        BB    ",
    "          YYYY          BB        BB    ",
    "                        BBBBBBBBBBBB    ",
    "                        BB        BB    ",
    "    GGGGGGGGGGGGGGGGGGGGBBGGGGGGGGBB    ",
    "    GG  GG  GG  GG  GG  BB  GG  GGBB    ",
    "    GGGGGGGGGGGGGGGGGGGGBBBBBBBBBBBB    ",
    "                                        ",
    "                                        ",
    "                                        ",
};
// clang-format on

}  // namespace hoplark
