#pragma once
// The program's messages to the player: one line each, after the program's name. Every message
// the program says goes through one sink, a Messages, which the entry point makes with the route
// of its host (standard error for the terminal, the console and status line of the page, a front
// end's log) and hands to whoever speaks. The game's messages come here too, through the
// Machine's report channel (channel()).

#include <functional>
#include <string_view>
#include <utility>

namespace hoplark {

// Where a message's whole line goes, "hoplark: " and all, without a line end.
using MessageRoute = std::function<void(std::string_view line)>;

// The terminal's route: the line and a line end on standard error.
void lineOnStderr(std::string_view line);

class Messages {
 public:
  explicit Messages(MessageRoute route = lineOnStderr) : route_(std::move(route)) {}

  // Says one message: "hoplark: MESSAGE" down the route.
  void say(std::string_view message) const;

  // The Machine's report channel (MachineConfig::report), fed into this sink.
  std::function<void(std::string_view)> channel() const;

 private:
  MessageRoute route_;
};

}  // namespace hoplark
