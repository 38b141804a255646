// Writes one of the package's texts (the AppStream metainfo, the package's description) from its
// template, with the release and the number of levels, from the level data, filled in.
//   hoplark_textgen TEMPLATE OUTPUT VERSION

#include <regex>
#include <stdexcept>
#include <string>
#include <string_view>

#include "game/flow/levels.h"
#include "tools/templates.h"

int main(int argc, char** argv) {
  return hoplark::writeFromTemplate(
      "hoplark_textgen", argc, argv, [](const std::string& page, std::string_view version) {
        std::string text = page;
        hoplark::fillMarks(text, version, hoplark::kLevelCount);
        // A mark that nothing fills would reach the package as it stands.
        std::smatch mark;
        if (std::regex_search(text, mark, std::regex("@[A-Za-z_]+@"))) {
          throw std::runtime_error("nothing fills " + mark.str());
        }
        return text;
      });
}
