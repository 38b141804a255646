#pragma once
// "Did you mean Right?": the real name nearest to one the player mistyped, for the messages
// about hoplark.ini (and anything else the player names by hand).

#include <optional>
#include <span>
#include <string_view>

namespace hoplark {

// The edits, in any case, that make one word the other: a letter put in, taken out, changed, or
// two neighbours swapped.
int editDistance(std::string_view a, std::string_view b);

// The candidate nearest to `typed`, when it is near enough to be what was meant: at most two
// edits, and fewer than the word has letters. The first of equally near ones.
std::optional<std::string_view> nearestName(std::string_view typed,
                                            std::span<const std::string_view> candidates);

}  // namespace hoplark
