/*
 * Fills the marks that templates share and carries the programs that do so: writeFromTemplate
 * reads the whole input, hands it to the caller's fill, which can use fillMarks, and writes what
 * comes back.
 */
#include "tools/templates.h"

#include <cctype>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace hoplark {

namespace {

// Replaces every `mark` in `text` by `with`.
void replaceEvery(std::string& text, std::string_view mark, std::string_view with) {
  // The search resumes after the inserted text, so a replacement that contains the mark is not
  // expanded again.
  for (std::size_t at = 0; (at = text.find(mark, at)) != std::string::npos; at += with.size()) {
    text.replace(at, mark.size(), with);
  }
}

}  // namespace

std::string countInWords(int n) {
  constexpr const char* kWords[] = {"no",  "one",   "two",   "three", "four", "five",
                                    "six", "seven", "eight", "nine",  "ten"};
  return n >= 0 && n < static_cast<int>(std::size(kWords)) ? kWords[n] : std::to_string(n);
}

void fillMarks(std::string& text, std::string_view version, int levels) {
  std::string words = countInWords(levels);
  replaceEvery(text, "@levels@", words);
  // Capitalised only once @levels@ is filled: 4 gives "four", then "Four"; 12 gives "12" both
  // times.
  words.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(words.front())));
  replaceEvery(text, "@LEVELS@", words);
  replaceEvery(text, "@VERSION@", version);
}

int writeFromTemplate(std::string_view name, int argc, char** argv, const TemplateFill& fill) {
  if (argc != 4) {
    std::cerr << "usage: " << name << " TEMPLATE OUTPUT VERSION\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in.is_open()) {
    std::cerr << name << ": cannot read " << argv[1] << "\n";
    return 1;
  }
  std::stringstream page;
  page << in.rdbuf();
  try {
    // The output is opened only after fill returns, so a template it rejects leaves an existing
    // file untouched.
    const std::string text = fill(page.str(), argv[3]);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes, so a late write error shows in the test below.
    out.close();
    if (!out) {
      std::cerr << name << ": cannot write " << argv[2] << "\n";
      return 1;
    }
  } catch (const std::runtime_error& error) {
    std::cerr << name << ": " << argv[1] << ": " << error.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace hoplark
