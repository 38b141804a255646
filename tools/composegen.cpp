// Writes the window's table of compositions: the lines of the system's X Compose table for
// UTF-8 (its path given) that make one character of code page 437.
//   hoplark_composegen SOURCE OUTPUT

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "tools/compose_subset.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: hoplark_composegen SOURCE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string table{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in.eof() && in.fail()) {
    std::cerr << "hoplark_composegen: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << hoplark::composeSubset(table, argv[1]);
  out.close();
  if (!out) {
    std::cerr << "hoplark_composegen: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
