#pragma once
// The core's options, which the front end shows in its menu (core options version 2): the key
// layout, the speaker's cone filter and the pace of the model PC. Each counts from the next start
// of the game (loading the core, or its reset), since a game's recording, and so a saved state,
// holds one layout and one pace from start to end.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct retro_core_options_v2;
struct retro_variable;

namespace hoplark {

struct CoreSettings {
  bool classicKeys = false;
  bool speakerFilter = true;  // the window's default: the speaker as it sounded
  double pace = 1;
  bool operator==(const CoreSettings&) const = default;
};

// The option definitions for RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2.
const retro_core_options_v2& coreOptionsV2();
// The same as the older list of variables ("Description; first|second"), for a front end that
// knows no option definitions; its last entry is all nulls.
const retro_variable* coreVariables();

// The settings as the front end holds them: `value` reads an option's value by its key (nothing
// for an option the front end does not give). A value it does not know leaves the default.
CoreSettings readCoreSettings(
    const std::function<std::optional<std::string>(std::string_view key)>& value);

}  // namespace hoplark
