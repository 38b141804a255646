// A key script's dumps in the browser: the picture goes to the page's canvas and the page keeps
// what the canvas then holds under the file's name, and so with the text dump, so that a test can
// set them beside the native program's files.

#include <emscripten.h>

#include "app/picture_files.h"
#include "hosts/web/web_host.h"

EM_JS(void, hoplark_keep_picture, (const char* name),
      { Module.hoplarkPage.keepPicture(UTF8ToString(name)); });
EM_JS(void, hoplark_keep_text, (const char* name, const char* text),
      { Module.hoplarkPage.keepText(UTF8ToString(name), UTF8ToString(text)); });

namespace hoplark {

// The page keeps every dump: there is no failure to tell.
bool writeScreenshot(const Screen& screen, const std::filesystem::path& path, std::string*) {
  drawOnPage(screen);
  hoplark_keep_picture(path.c_str());
  return true;
}

bool writeTextDump(const Screen& screen, const std::filesystem::path& path, std::string*) {
  hoplark_keep_text(path.c_str(), screen.textDump().c_str());
  return true;
}

}  // namespace hoplark
