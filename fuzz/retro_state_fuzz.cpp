// The libretro core's saved state, which comes back from the front end's files as any bytes: they
// read as a saved game or as a reason; a saved game's text reads back as the same game, whatever
// the bytes that gave it, so that saving a loaded state never changes the game it holds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "fuzz_check.h"
#include "hosts/libretro/retro_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace hoplark;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto read = readState(bytes);
  if (const auto* reason = std::get_if<std::string>(&read)) {
    fuzz::require(!reason->empty(), "a refused state says why");
    return 0;
  }
  const SavedGame& game = std::get<SavedGame>(read);
  const std::string text = stateText(game);
  const auto again = readState(text);
  fuzz::require(std::holds_alternative<SavedGame>(again), "a saved game's text reads back");
  fuzz::require(std::get<SavedGame>(again) == game, "a saved game's text reads back as itself");
  return 0;
}
