#include "hosts/web/page_messages.h"

#include <emscripten.h>

#include <string>

// The page's side (web/page.js): Module.hoplarkPage.say.
EM_JS(void, hoplark_say, (const char* line), { Module.hoplarkPage.say(UTF8ToString(line)); });

namespace hoplark {

void lineOnPage(std::string_view line) {
  hoplark_say(std::string(line).c_str());
}

}  // namespace hoplark
