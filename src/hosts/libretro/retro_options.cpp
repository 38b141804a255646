/*
 * Offers the same three options in two forms, the version 2 definitions and the older variable
 * strings, and reads the chosen values back into settings. Both forms share the key constants, so
 * reading works alike whichever one the front end was given. A field moves from its CoreSettings
 * default only for a value on offer.
 */
#include "hosts/libretro/retro_options.h"

#include <libretro.h>

#include <charconv>

namespace hoplark {

namespace {

constexpr const char* kKeys = "hoplark_keys";
constexpr const char* kFilter = "hoplark_speaker_filter";
constexpr const char* kPace = "hoplark_pace";

// The pace has to stay third, since paceOf looks for its values at index 2. The defaults named
// here agree with those of CoreSettings, and the empty last entry ends the table.
retro_core_option_v2_definition kDefinitions[] = {
    {kKeys,
     "Key layout",
     nullptr,
     "Modern: the arrows, Home and PgUp walk, climb and jump. Classic: exactly the old PC's keys, "
     "the keypad's digits with NumLock on. Counts from the next start of the game.",
     nullptr,
     nullptr,
     {{"modern", "Modern"}, {"classic", "Classic"}, {nullptr, nullptr}},
     "modern"},
    {kFilter,
     "Speaker filter",
     nullptr,
     "The sound through a model of the PC speaker's cone, soft as it was, or the plain square "
     "waves. Counts from the next start of the game.",
     nullptr,
     nullptr,
     {{"enabled", "On"}, {"disabled", "Off"}, {nullptr, nullptr}},
     "enabled"},
    {kPace,
     "Pace",
     nullptr,
     "Scales the time the game's busy steps take (its delay loops and key polls): below 1 a "
     "faster PC, above 1 a slower one. Counts from the next start of the game.",
     nullptr,
     nullptr,
     {{"0.5", nullptr},
      {"0.75", nullptr},
      {"1", nullptr},
      {"1.5", nullptr},
      {"2", nullptr},
      {"3", nullptr},
      {nullptr, nullptr}},
     "1"},
    {},
};

retro_core_options_v2 kOptions = {nullptr, kDefinitions};

// In this older form the first value is the default, which is why the pace list starts at 1
// instead of running upwards.
const retro_variable kVariables[] = {
    {kKeys, "Key layout; modern|classic"},
    {kFilter, "Speaker filter; enabled|disabled"},
    {kPace, "Pace; 1|1.5|2|3|0.5|0.75"},
    {nullptr, nullptr},
};

// The pace offered, or nothing for another value.
std::optional<double> paceOf(std::string_view text) {
  for (const retro_core_option_value& offered : kDefinitions[2].values) {
    // The null test comes first because a string_view cannot be compared with a null pointer.
    if (offered.value == nullptr || text != offered.value) continue;
    double pace = 0;
    // Reads a decimal point whatever the locale, so "0.75" gives 0.75 everywhere.
    std::from_chars(text.data(), text.data() + text.size(), pace);
    return pace;
  }
  return std::nullopt;
}

}  // namespace

const retro_core_options_v2& coreOptionsV2() {
  return kOptions;
}

const retro_variable* coreVariables() {
  return kVariables;
}

CoreSettings readCoreSettings(
    const std::function<std::optional<std::string>(std::string_view key)>& value) {
  CoreSettings settings;
  // A missing option compares unequal to both words, so the value is read only when there is one.
  if (const auto keys = value(kKeys); keys == "classic" || keys == "modern") {
    settings.classicKeys = *keys == "classic";
  }
  if (const auto filter = value(kFilter); filter == "enabled" || filter == "disabled") {
    settings.speakerFilter = *filter == "enabled";
  }
  // A pace not on offer, such as "0.6", keeps the default of 1.
  if (const auto pace = value(kPace)) settings.pace = paceOf(*pace).value_or(settings.pace);
  return settings;
}

}  // namespace hoplark
