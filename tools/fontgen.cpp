// Converts the 8x8 PSF console fonts into the screen's code page 437 glyph table, a C++ source
// file.
//   hoplark_fontgen FONT_FOLDER OUT.cpp
// alt-8x8 gives the classic shapes of codes 0-127 and of the shades and box drawing (0xB0-0xDF);
// the other codes come from cp865-8x8, laid out as code page 437 but for three codes, and what
// that font lacks (cent, yen, right guillemet) from cp857-8x8 through its Unicode table.

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../src/machine/cp437.h"

namespace {

using Glyph = std::array<std::uint8_t, 8>;

struct Font {
  std::string file;
  std::vector<Glyph> glyphs;
  std::map<char32_t, int> unicode;  // code point -> glyph, from the font's table when it has one
};

// How a source font's positions map to code points when the font carries no Unicode table.
enum class Layout {
  kUnicodeTable,    // the font must carry its own table
  kCp437Classic,    // code page 437 at 0x00-0x7F and 0xB0-0xDF only; the rest is another script
  kCp437AsInCp865,  // code page 865: code page 437 except at 0x9B, 0x9D and 0xAF
};

struct Source {
  const char* file;
  Layout layout;
};

constexpr std::array kSources = {
    Source{"alt-8x8.psf.gz", Layout::kCp437Classic},
    Source{"cp865-8x8.psf.gz", Layout::kCp437AsInCp865},
    Source{"cp857-8x8.psf.gz", Layout::kUnicodeTable},
};

struct Failure {
  std::string message;
};

std::vector<unsigned char> readCompressed(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    throw Failure{"the console font " + path.string() +
                  " is missing (it comes with the console-data package)"};
  }
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) throw Failure{"cannot open the console font " + path.string()};
  std::vector<unsigned char> bytes;
  std::array<unsigned char, 4096> chunk{};
  int got = 0;
  while ((got = gzread(file, chunk.data(), static_cast<unsigned>(chunk.size()))) > 0) {
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
  }
  const bool failed = got < 0;
  gzclose(file);
  if (failed) throw Failure{"cannot read the console font " + path.string()};
  return bytes;
}

// PSF version 1: a 4-byte header (magic 0x36 0x04, mode, glyph height), 256 or 512 glyphs and,
// when the mode says so, a table of UCS-2 code points per glyph, each list ended by 0xFFFF;
// 0xFFFE starts the glyph's multi-character sequences, which are of no use here.
Font parsePsf1(const std::string& file, const std::string& where,
               const std::vector<unsigned char>& bytes) {
  if (bytes.size() < 4 || bytes[0] != 0x36 || bytes[1] != 0x04) {
    throw Failure{"the console font " + where + " is not a PSF version 1 font"};
  }
  const unsigned mode = bytes[2];
  const std::size_t height = bytes[3];
  if (height != 8) throw Failure{"the console font " + where + " is not 8 pixels tall"};
  const std::size_t count = (mode & 0x01) != 0 ? 512 : 256;
  if (bytes.size() < 4 + count * height) {
    throw Failure{"the console font " + where + " is cut short"};
  }
  Font font{file, {}, {}};
  for (std::size_t i = 0; i < count; ++i) {
    Glyph glyph{};
    for (std::size_t row = 0; row < height; ++row) glyph[row] = bytes[4 + i * height + row];
    font.glyphs.push_back(glyph);
  }
  if ((mode & 0x06) == 0) return font;
  std::size_t at = 4 + count * height;
  for (std::size_t i = 0; i < count; ++i) {
    bool inSequences = false;
    while (true) {
      if (at + 2 > bytes.size()) {
        throw Failure{"the Unicode table of the console font " + where + " is cut short"};
      }
      const char32_t value = bytes[at] | (static_cast<char32_t>(bytes[at + 1]) << 8);
      at += 2;
      if (value == 0xFFFF) break;
      if (value == 0xFFFE) inSequences = true;
      if (!inSequences) font.unicode.emplace(value, static_cast<int>(i));
    }
  }
  return font;
}

void applyLayout(Font& font, Layout layout) {
  if (!font.unicode.empty()) return;
  if (layout == Layout::kUnicodeTable) {
    throw Failure{"the console font " + font.file + " carries no Unicode table"};
  }
  for (int code = 0; code < 256; ++code) {
    const bool isClassic = code < 0x80 || (code >= 0xB0 && code < 0xE0);
    if (layout == Layout::kCp437Classic && !isClassic) continue;
    char32_t point = hoplark::kCp437Unicode[code];
    if (layout == Layout::kCp437AsInCp865) {
      if (code == 0x9B) point = 0x00F8;  // o with stroke
      if (code == 0x9D) point = 0x00D8;  // O with stroke
      if (code == 0xAF) point = 0x00A4;  // currency sign
    }
    font.unicode.emplace(point, code);
  }
}

std::string hex(unsigned value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4) {
    text[static_cast<std::size_t>(i)] = kDigits[value & 15];
  }
  return text;
}

std::string generate(const std::vector<Font>& fonts) {
  std::ostringstream out;
  out << "// Generated by hoplark_fontgen from the console fonts";
  for (const Font& font : fonts) out << " " << font.file;
  out << ". Do not edit.\n\n#include \"machine/font.h\"\n\nnamespace hoplark {\n\n"
      << "const std::array<Glyph, 256> kFontCp437 = {{\n";
  for (unsigned code = 0; code < 256; ++code) {
    const char32_t point = hoplark::kCp437Unicode[code];
    const Font* from = nullptr;
    int index = 0;
    for (const Font& font : fonts) {
      if (auto it = font.unicode.find(point); it != font.unicode.end()) {
        from = &font;
        index = it->second;
        break;
      }
    }
    if (from == nullptr) {
      throw Failure{"no console font holds a glyph for code page 437 code 0x" + hex(code, 2) +
                    " (U+" + hex(static_cast<unsigned>(point), 4) + ")"};
    }
    out << "    {{";
    const Glyph& glyph = from->glyphs[static_cast<std::size_t>(index)];
    for (std::size_t row = 0; row < glyph.size(); ++row) {
      out << (row == 0 ? "" : ", ") << "0x" << hex(glyph[row], 2);
    }
    out << "}},  // 0x" << hex(code, 2) << " U+" << hex(static_cast<unsigned>(point), 4) << " "
        << from->file << "\n";
  }
  out << "}};\n\n}  // namespace hoplark\n";
  return out.str();
}

// Writes beside the target and renames, so a failed run never leaves a half-written table.
void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::path partial = path;
  partial += ".partial";
  {
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) throw Failure{"cannot write " + partial.string()};
  }
  std::error_code error;
  std::filesystem::rename(partial, path, error);
  if (error) throw Failure{"cannot write " + path.string() + ": " + error.message()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: hoplark_fontgen FONT_FOLDER OUT.cpp\n";
    return 2;
  }
  try {
    const std::filesystem::path folder = argv[1];
    std::vector<Font> fonts;
    for (const Source& source : kSources) {
      const std::filesystem::path path = folder / source.file;
      Font font = parsePsf1(source.file, path.string(), readCompressed(path));
      applyLayout(font, source.layout);
      fonts.push_back(std::move(font));
    }
    writeFile(argv[2], generate(fonts));
  } catch (const Failure& failure) {
    std::cerr << "hoplark_fontgen: " << failure.message << "\n";
    return 1;
  }
  return 0;
}
