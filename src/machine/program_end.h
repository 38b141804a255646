#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace hoplark {

// Exit statuses of the program.
enum ExitStatus : int {
  kExitEnded = 0,       // the game ended: any ending, a script's quit, the window closed
  kExitFatal = 1,       // a service stopped the game with its message
  kExitUsage = 2,       // a wrong option or key script
  kExitIdleLimit = 3,   // a headless run that waited at a key wait past its idle limit
  kExitRecordLost = 4,  // the game ended, but a new best could not be kept in the table
};

// Thrown by quitGame and by the hosts to end the program; caught where a game is run to its end
// (endOf, below), so that files close and devices are released by destructors on the way out.
struct ProgramEnd {
  int status = kExitEnded;
};

// A service's fatal condition, such as "Illegal function call". Ends the program with status 1.
class FatalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How a game ended: the exit status and, when a service stopped it, its message.
struct GameEnd {
  int status = 0;
  std::optional<std::string> fatalMessage;
};

// Runs `play`, which returns how the game ended, and turns the program's own ends into the same:
// the status a ProgramEnd carries, a FatalError's message with status 1. Any other exception
// goes on to the caller.
template <typename Play>
GameEnd endOf(Play&& play) {
  try {
    return play();
  } catch (const ProgramEnd& end) {
    return {end.status, std::nullopt};
  } catch (const FatalError& error) {
    return {kExitFatal, error.what()};
  }
}

inline constexpr const char* kIllegalFunctionCall = "Illegal function call";
inline constexpr const char* kInputPastEnd = "Input past end of file";

}  // namespace hoplark
