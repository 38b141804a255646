/*
 * Turns the option, key and gamepad tables into man page markup and sets it into a template. Names
 * and help texts pass through macroArgument or manualText, both built on the same escaping of
 * single characters, and become headings and tagged paragraphs. fillManualPage joins it all: it
 * builds both lists, swaps them for their marker lines and leaves the other marks to fillMarks.
 */
#include "tools/manual_page.h"

#include <cctype>
#include <stdexcept>

#include "app/gamepad.h"
#include "app/key_table.h"
#include "app/options.h"
#include "tools/templates.h"

namespace hoplark {

namespace {

bool optionChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
}

// One character of plain text in the manual's markup.
std::string escaped(char c) {
  if (c == '\\') return "\\e";
  if (c == '-') return "\\-";
  return std::string(1, c);
}

// A name in bold for a macro's argument: quoted when it holds a blank.
std::string macroArgument(std::string_view name) {
  std::string text;
  for (char c : name) text += escaped(c);
  // The blank is looked for in the unescaped name, as escaping adds none. "Page Up" becomes one
  // quoted argument; without quotes the macro would see two.
  return name.find(' ') == std::string_view::npos ? text : "\"" + text + "\"";
}

// The names of "a, b, c" as the arguments of .BR: bold names, plain commas.
std::string boldNames(std::string_view names) {
  std::string line = ".BR";
  for (const std::string_view name : splitKeyNames(names)) {
    // Three is the length of the bare ".BR", so the first name gets no separator. The macro
    // alternates bold and roman, so .BR a ", " b sets the comma in roman.
    if (line.size() > 3) line += " \", \"";
    line += " " + macroArgument(name);
  }
  return line;
}

std::string optionHeading(const OptionRule& rule) {
  const std::string name = macroArgument("--" + std::string(rule.name));
  if (rule.shortName != 0) {
    return ".BR " + macroArgument(std::string("-") + rule.shortName) + " \", \" " + name;
  }
  if (rule.value.empty()) return ".B " + name;
  std::string value;
  for (char c : rule.value) value += escaped(c);
  return ".BI " + name + " \" " + value + "\"";
}

}  // namespace

std::string manualText(std::string_view words) {
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const char c = words[i];
    // At the start of an output line a period or apostrophe would begin a request; the zero-width
    // \& keeps it text.
    if ((text.empty() || text.back() == '\n') && (c == '.' || c == '\'')) text += "\\&";
    // An opening brace without a closing one falls through and is printed as it stands.
    const std::size_t close = c == '{' ? words.find('}', i) : std::string_view::npos;
    if (close != std::string_view::npos) {
      text += "\\fI" + manualText(words.substr(i + 1, close - i - 1)) + "\\fR";
      i = close;
    } else if (words.substr(i, 2) == "--" && (i == 0 || !optionChar(words[i - 1]))) {
      text += "\\fB";
      // The bold run ends at the first character that is neither alphanumeric nor a hyphen:
      // "--speed=3" has only "--speed" in bold. The loop stops one past the run, hence the step
      // back before the outer increment.
      for (; i < words.size() && optionChar(words[i]); ++i) text += escaped(words[i]);
      text += "\\fR";
      --i;
    } else if (c == ' ' && i > 0 && words[i - 1] == '.') {
      text += '\n';  // a sentence to a line, so that the page spaces sentences as sentences
    } else {
      text += escaped(c);
    }
  }
  return text;
}

std::string manualOptions(int levels) {
  std::string text;
  for (const OptionGroup group : kOptionGroups) {
    text += ".SS " + std::string(optionGroupTitle(group)) + "\n";
    for (const OptionRule& rule : optionRules()) {
      if (rule.group != group) continue;
      text += ".TP\n" + optionHeading(rule) + "\n" + manualText(manualWords(rule, levels)) + "\n";
    }
  }
  return text;
}

std::string manualKeys() {
  std::string text;
  for (const KeyPlace place : kKeyPlaces) {
    text += ".SS " + std::string(keyPlaceTitle(place)) + "\n";
    bool first = true;
    for (const KeyRow& row : keyRows()) {
      if (row.place != place) continue;
      // The first .TP sets the indent; the later ones, without a number, keep it.
      text += first ? ".TP 24\n" : ".TP\n";
      text += boldNames(listedKeyNames(row)) + "\n" + manualText(row.manual) + "\n";
      first = false;
    }
    text += ".PP\n" + manualText(keyPlaceNote(place)) + "\n";
  }
  text += ".SS With a gamepad\n";
  bool first = true;
  for (const PadRow& row : padRows()) {
    text += first ? ".TP 24\n" : ".TP\n";
    std::string help(row.help);
    help.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(help.front())));
    text += ".B " + macroArgument(row.buttons) + "\n" + manualText(help + ".") + "\n";
    first = false;
  }
  text +=
      ".PP\nAny gamepad the window sees through SDL's game controller support works, also one "
      "plugged in while the game runs. Its presses reach the game as the keys they stand "
      "for, and are recorded so: a replay needs no gamepad. In line input (the speed, a name) "
      "it types nothing.\n";
  return text;
}

std::string fillManualPage(std::string_view page, std::string_view version, int levels) {
  std::string text(page);
  // Each mark includes its newline, so it must fill a whole line, and its first occurrence
  // decides. fillMarks runs after this loop, so marks inside the inserted lists are filled too.
  for (const auto& [mark, list] :
       {std::pair{"@OPTIONS@\n", manualOptions(levels)}, std::pair{"@KEYS@\n", manualKeys()}}) {
    const std::size_t at = text.find(mark);
    if (at == std::string::npos || (at > 0 && text[at - 1] != '\n')) {
      throw std::runtime_error(std::string("the page has no line ") + mark);
    }
    text.replace(at, std::string_view(mark).size(), list);
  }
  fillMarks(text, version, levels);
  return text;
}

}  // namespace hoplark
