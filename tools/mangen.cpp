// Writes the manual page from its template: the lists of options and keys from the program's
// own tables, the number of levels from the level data, and the release.
//   hoplark_mangen TEMPLATE OUTPUT VERSION

#include <string>
#include <string_view>

#include "game/flow/levels.h"
#include "tools/manual_page.h"
#include "tools/templates.h"

int main(int argc, char** argv) {
  return hoplark::writeFromTemplate(
      "hoplark_mangen", argc, argv, [](const std::string& page, std::string_view version) {
        return hoplark::fillManualPage(page, version, hoplark::kLevelCount);
      });
}
