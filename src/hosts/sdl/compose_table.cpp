#include "hosts/sdl/compose_table.h"

#include <locale.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace hoplark {

namespace {

// The table for UTF-8 that most locales share (C.UTF-8, English, German, French, Spanish...).
constexpr std::string_view kSharedUtf8Table = "en_US.UTF-8/Compose";
constexpr const char* kXLocaleFolder = "/usr/share/X11/locale";

// "de_DE.utf8" as the X library's locale folder names it, "de_DE.UTF-8"; nothing for a locale
// that is not UTF-8 or has a modifier (@euro, @valencia).
std::optional<std::string> utf8Name(std::string_view locale) {
  const std::size_t dot = locale.find('.');
  if (dot == std::string_view::npos || locale.find('@') != std::string_view::npos) {
    return std::nullopt;
  }
  std::string codeset(locale.substr(dot + 1));
  std::transform(codeset.begin(), codeset.end(), codeset.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (codeset != "utf-8" && codeset != "utf8") return std::nullopt;
  return std::string(locale.substr(0, dot)) + ".UTF-8";
}

// The table compose.dir names first for `locale`; its lines read "FILE: LOCALE" or "FILE LOCALE".
std::optional<std::string> tableNamed(const std::string& composeDir, std::string_view locale) {
  std::istringstream lines(composeDir);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string file, name;
    if (!(words >> file >> name) || file.front() == '#') continue;
    if (file.back() == ':') file.pop_back();
    if (name == locale) return file;
  }
  return std::nullopt;
}

const char* variable(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

// The locale the input method takes its table from, as the C library reads it, where the C
// library has it; empty otherwise (the X library then takes the C locale's small table).
std::string localeInForce() {
  const char* name = variable("LC_ALL");
  if (!name) name = variable("LC_CTYPE");
  if (!name) name = variable("LANG");
  if (!name) return {};
  const locale_t loaded = ::newlocale(LC_CTYPE_MASK, name, locale_t{});
  if (!loaded) return {};
  ::freelocale(loaded);
  return name;
}

// A regular file's text; empty for anything else (a FIFO is never opened, so never waited on).
std::string regularFileText(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return {};
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::optional<std::string> composeTableInstead(const ComposeFacts& facts) {
  if (!facts.playersTable.empty() || facts.playersOwnFile || facts.gamesTable.empty()) {
    return std::nullopt;
  }
  const std::optional<std::string> name = utf8Name(facts.locale);
  if (!name || tableNamed(facts.composeDir, *name) != kSharedUtf8Table) return std::nullopt;
  return facts.gamesTable;
}

void preferTheGamesComposeTable(const std::string& gamesTable) {
  // A locale folder of the player's choosing is theirs to keep.
  if (variable("XLOCALEDIR")) return;
  ComposeFacts facts;
  if (const char* table = variable("XCOMPOSEFILE")) facts.playersTable = table;
  if (const char* home = variable("HOME")) {
    std::error_code error;
    facts.playersOwnFile =
        std::filesystem::exists(std::filesystem::path(home) / ".XCompose", error);
  }
  facts.locale = localeInForce();
  std::error_code error;
  if (std::filesystem::is_regular_file(gamesTable, error)) facts.gamesTable = gamesTable;
  facts.composeDir = regularFileText(std::filesystem::path(kXLocaleFolder) / "compose.dir");
  if (const std::optional<std::string> table = composeTableInstead(facts)) {
    ::setenv("XCOMPOSEFILE", table->c_str(), 1);
  }
}

}  // namespace hoplark
