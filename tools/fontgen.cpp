// Placeholder: being written. Emits an empty glyph table.
#include <fstream>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::ofstream out(argv[2]);
  out << "#include \"platform/font.h\"\nnamespace hoplark {\nconst std::array<Glyph, 256> "
         "kFontCp437{};\n}\n";
  return 0;
}
