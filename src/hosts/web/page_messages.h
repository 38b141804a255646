#pragma once
// The page's route for the program's messages (app/messages.h): each line goes to the browser's
// console and to the page's status line, where the player sees it.

#include <string_view>

namespace hoplark {

void lineOnPage(std::string_view line);

}  // namespace hoplark
