#pragma once
// The program's messages to the player: one line each, after the program's name. Every message
// the program says goes through one sink, a Messages, which the entry point makes with the route
// of its host (standard error for the terminal, the console and status line of the page, a front
// end's log) and hands to whoever speaks. The game's messages come here too, through the
// Machine's report channel (channel()).

#include <cstddef>
#include <functional>
#include <string_view>
#include <utility>

namespace hoplark {

// The longest message said whole: room for a few texts from outside, each cut at 200 characters
// where it is quoted (message_text.h), and the words around them. A message quoting more, or
// quoting text that was not shown so, is cut here.
inline constexpr std::size_t kLongestMessage = 1000;

// Where a message's whole line goes, "hoplark: " and all, without a line end.
using MessageRoute = std::function<void(std::string_view line)>;

// The terminal's route: the line and a line end on standard error.
void lineOnStderr(std::string_view line);

class Messages {
 public:
  explicit Messages(MessageRoute route = lineOnStderr) : route_(std::move(route)) {}

  // Says one message: "hoplark: MESSAGE" down the route, the message shown as shownText shows
  // text from outside (message_text.h): control bytes and what is not UTF-8 escaped, and cut at
  // kLongestMessage characters.
  void say(std::string_view message) const;

  // The Machine's report channel (MachineConfig::report), fed into this sink.
  std::function<void(std::string_view)> channel() const;

 private:
  MessageRoute route_;
};

}  // namespace hoplark
