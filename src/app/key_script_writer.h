#pragma once
// Writes recorded events as a key script that replays them (--record).

#include <cstdint>
#include <optional>
#include <string>

#include "app/key_script.h"

namespace hoplark {

// `@S` times with microsecond precision. The header names the seed, the start time and, when
// given, the key layout and the practice level.
class KeyScriptWriter {
 public:
  KeyScriptWriter(std::uint32_t seed, std::int64_t startCentis,
                  std::optional<bool> classicKeys = std::nullopt,
                  std::optional<int> practiceLevel = std::nullopt);
  // Throws std::invalid_argument for a key that no word of a script names.
  void add(std::int64_t modelMicros, const ScriptEvent& event);
  // The script so far; it only ever grows, so a host may hand on what was added since it last
  // looked.
  const std::string& text() const;

 private:
  std::string text_;
};

}  // namespace hoplark
