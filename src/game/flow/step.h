#pragma once
// The steps of the screen sequence and the level cycle, in the order a game first meets them.

namespace hoplark {

enum class Step {
  Title,
  FirstRecords,
  Instructions,
  ReadLevel,
  LivesCheck,
  StartLevel,
  GameOver,
  GameWon,
  GameQuit,
};

}  // namespace hoplark
