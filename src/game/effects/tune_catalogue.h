#pragma once
// The tune catalogue: every tune and tone of the game, in one table. Nothing plays a tune text
// written elsewhere.

#include <string_view>

namespace hoplark::sounds {

// Tunes, each played by one playMusic call.
inline constexpr std::string_view highScoreTune =
    "T128 O2 L4 MS MB G8>C8 G8 G8 <G8>C8 G8 G8 <G8>C8 D16 E16 F8 E16";
inline constexpr std::string_view instructionsChime = "mbt128 O3 C16 O1 c16";
inline constexpr std::string_view itemTune = "t128 mb o1 l32 c o4 ccc";
inline constexpr std::string_view foregroundSwitch = "MF";
inline constexpr std::string_view levelFanfare[3] = {
    "O3T128MN L4C <G8 >C< G8 F8 G8 E16 F16 G16 A16 B16 >C16 D16",
    "O2 L4MN T200 C<G >C< G >C<G C G >L8 GF#G G# G G# A A# A A# B >C<G>C2",
    "O2 L4MN MBT200MN C8 D# G8 >C< A#. G2 D#8 F D#8 F# A#2 F#8 F8 D#8 C8 <A#8 >C1",
};
inline constexpr std::string_view deathTune = "t200o3 MF MN L4 c2ccc2d#ddcc<b>c";
inline constexpr std::string_view gameOverTune = "T128 MB O1 L4 c2 e2 g2 >c1";
inline constexpr std::string_view gameOverCodaFirst = "MBO3 C8 <G8 >C8 <G8 A#8 F8 A#8 F8";
inline constexpr std::string_view gameOverCodaSecond = "G#8 D#8 G#8 MN G8 G#16 G";

// Tones, each one playTone call: frequency in Hz, duration in clock ticks.
struct Tone {
  float hz;
  float ticks;
};
// levelRise: 17 tones from 440 Hz to 600 Hz, rising by 10.
inline constexpr float levelRiseFirstHz = 440;
inline constexpr float levelRiseLastHz = 600;
inline constexpr float levelRiseStepHz = 10;
inline constexpr float levelRiseTicks = 1;
inline constexpr Tone stepClick = {10000, 0.1f};
// fallTone: 600 Hz less the falling figure's pixel y, rounded.
inline constexpr float fallToneBaseHz = 600;
inline constexpr float fallToneTicks = 0.4f;
inline constexpr Tone bonusBeep = {440, 1};
inline constexpr Tone sparkTurnBeep[2] = {{400, 1}, {1000, 1}};

}  // namespace hoplark::sounds
