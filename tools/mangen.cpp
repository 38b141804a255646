// Writes the manual page from its template: the lists of options and keys from the program's
// own tables, the number of levels from the level data, and the release.
//   hoplark_mangen TEMPLATE OUTPUT VERSION

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>

#include "game/flow/levels.h"
#include "tools/manual_page.h"

namespace {

// The count of levels as the page's prose writes it, "Four levels ...".
std::string levelsInWords() {
  constexpr const char* kWords[] = {"No",  "One",   "Two",   "Three", "Four", "Five",
                                    "Six", "Seven", "Eight", "Nine",  "Ten"};
  const int n = hoplark::kLevelCount;
  return n < static_cast<int>(std::size(kWords)) ? kWords[n] : std::to_string(n);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: hoplark_mangen TEMPLATE OUTPUT VERSION\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in.is_open()) {
    std::cerr << "hoplark_mangen: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::stringstream page;
  page << in.rdbuf();
  try {
    std::string text = hoplark::fillManualPage(page.str(), argv[3]);
    hoplark::replaceEvery(text, "@LEVELS@", levelsInWords());
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
      std::cerr << "hoplark_mangen: cannot write " << argv[2] << "\n";
      return 1;
    }
  } catch (const std::runtime_error& error) {
    std::cerr << "hoplark_mangen: " << argv[1] << ": " << error.what() << "\n";
    return 1;
  }
  return 0;
}
