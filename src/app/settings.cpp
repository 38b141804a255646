#include "app/settings.h"

#include <algorithm>
#include <array>
#include <string>

#include "app/ascii_case.h"
#include "app/message_text.h"
#include "app/nearest_name.h"

namespace hoplark {

namespace {

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The comment a rewrite puts above a line it could not use, which stays in the file commented out.
constexpr std::string_view kLeftOut = "# hoplark could not use the next line: ";

// A piece of the file quoted in a message, cut short when it is long.
std::string quoted(std::string_view text) {
  constexpr std::size_t kLongest = 40;
  return "\"" + shownText(text, kLongest) + "\"";
}

// A setting the program knows: how it reads (nothing when the value is fine, else what it should
// be) and how it is written.
struct KnownSetting {
  std::string_view name;
  std::string_view comment;  // written above it in a new file
  std::optional<std::string_view> (*read)(Settings&, std::string_view value);
  std::string (*write)(const Settings&);
};

constexpr std::string_view kWindowRuleWithAuto =
    "auto or a size WIDTHxHEIGHT from 160x100 to 16384x16384";
static_assert(kWindowRuleWithAuto.ends_with(kWindowSizeRule));

template <bool Settings::*Field>
std::optional<std::string_view> readYesOrNo(Settings& s, std::string_view value) {
  const std::optional<bool> on = parseYesOrNo(value);
  if (!on) return "yes or no";
  s.*Field = *on;
  return std::nullopt;
}

template <bool Settings::*Field>
std::string writeYesOrNo(const Settings& s) {
  return s.*Field ? "yes" : "no";
}

constexpr auto kKnown = std::to_array<KnownSetting>({
    {"window", "the window's size in pixels, WIDTHxHEIGHT, or auto (three times the picture)",
     [](Settings& s, std::string_view v) -> std::optional<std::string_view> {
       if (lowerCase(v) == "auto") {
         s.window.reset();
         return std::nullopt;
       }
       const std::optional<WindowSize> size = parseWindowSize(v);
       if (!size) return kWindowRuleWithAuto;
       s.window = size;
       return std::nullopt;
     },
     [](const Settings& s) {
       return s.window ? std::to_string(s.window->width) + "x" + std::to_string(s.window->height)
                       : std::string("auto");
     }},
    {"fullscreen", "start in full screen: yes or no (F11 or Alt+Enter toggles it)",
     readYesOrNo<&Settings::fullscreen>, writeYesOrNo<&Settings::fullscreen>},
    {"aspect", "yes shows each pixel 1.2 times as tall as wide (4:3), no shows square pixels",
     readYesOrNo<&Settings::aspect>, writeYesOrNo<&Settings::aspect>},
    {"integer_scale",
     "yes enlarges each pixel by whole numbers only (sharpest, more black border), no fills the "
     "window",
     readYesOrNo<&Settings::integerScale>, writeYesOrNo<&Settings::integerScale>},
    {"volume", "the sound's volume, 0 to 100",
     [](Settings& s, std::string_view v) -> std::optional<std::string_view> {
       const std::optional<int> volume = parseVolume(v);
       if (!volume) return volumeRule();
       s.volume = *volume;
       return std::nullopt;
     },
     [](const Settings& s) { return std::to_string(s.volume); }},
    {"keys",
     "modern (arrow keys and the keypad with NumLock off play too) or classic (the old PC's keys)",
     [](Settings& s, std::string_view v) -> std::optional<std::string_view> {
       const std::string word = lowerCase(v);
       if (word != "modern" && word != "classic") return "modern or classic";
       s.classicKeys = word == "classic";
       return std::nullopt;
     },
     [](const Settings& s) { return std::string(s.classicKeys ? "classic" : "modern"); }},
    {"speaker_filter", "yes plays the sound as a PC's small speaker cone does, no plays it plain",
     readYesOrNo<&Settings::speakerFilter>, writeYesOrNo<&Settings::speakerFilter>},
    {"renderer",
     "how the window is drawn: auto (the graphics card, unless OpenGL is drawn by the processor), "
     "gpu or software",
     [](Settings& s, std::string_view v) -> std::optional<std::string_view> {
       const std::optional<Renderer> renderer = parseRenderer(v);
       if (!renderer) return kRendererRule;
       s.renderer = *renderer;
       return std::nullopt;
     },
     [](const Settings& s) { return std::string(rendererName(s.renderer)); }},
    {"maximised", "yes opens the window maximised, as it was left; its size above is kept apart",
     readYesOrNo<&Settings::maximised>, writeYesOrNo<&Settings::maximised>},
    {"mute", "yes silences the sound (the options screen's mute), the volume above kept",
     readYesOrNo<&Settings::mute>, writeYesOrNo<&Settings::mute>},
});

// What a line of [keys] binds, and what is wrong with it.
struct BindingRead {
  std::optional<KeyOverride> binding;  // its action with the names that are keys
  std::optional<KeyAction> action;     // the action it names, if there is one
  std::optional<std::string> fault;
  std::string_view outcome;  // what came of a fault
};

constexpr std::string_view kDefaultStands = "using the default instead";
constexpr std::string_view kLineLeftOut = "the line is left out";
constexpr std::string_view kOtherKeysBound = "its other keys are bound";
constexpr std::string_view kActionKeepsKeys = "the action keeps its keys";

std::string didYouMean(const std::optional<std::string>& nearest) {
  return nearest ? " (did you mean " + *nearest + "?)" : "";
}

std::optional<std::string> nearestAction(std::string_view name) {
  std::vector<std::string_view> names;
  for (const KeyRow& row : keyRows()) names.push_back(row.name);
  const std::optional<std::string_view> nearest = nearestName(name, names);
  return nearest ? std::optional<std::string>(*nearest) : std::nullopt;
}

// A line of [keys]: an action's name and its keys. The names that are keys bind even when others
// on the line are not; a line whose every name is wrong binds nothing, and no names unbind.
BindingRead readBinding(std::string_view name, std::string_view value) {
  const auto rows = keyRows();
  const auto row = std::find_if(rows.begin(), rows.end(),
                                [&](const KeyRow& r) { return r.name == lowerCase(name); });
  if (row == rows.end()) {
    return {std::nullopt, std::nullopt,
            quoted(name) + " is not an action of [keys]" + didYouMean(nearestAction(name)),
            kLineLeftOut};
  }
  KeyOverride binding{row->action, {}};
  std::string wrong;
  for (std::string_view rest = value; !rest.empty();) {
    const std::size_t comma = rest.find(',');
    const std::string_view keyName = trimmed(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? "" : rest.substr(comma + 1);
    if (keyName.empty() && comma == std::string_view::npos) break;
    if (const std::optional<KeyChord> chord = parseKeyChord(keyName)) {
      binding.keys.push_back(*chord);
      continue;
    }
    wrong += (wrong.empty() ? "" : "; ") + quoted(keyName) + " is not a key name" +
             didYouMean(nearestKeyChord(keyName));
  }
  if (wrong.empty()) return {std::move(binding), row->action, std::nullopt, {}};
  std::string fault = std::string(row->name) + ": " + wrong;
  if (binding.keys.empty()) return {std::nullopt, row->action, std::move(fault), kActionKeepsKeys};
  return {std::move(binding), row->action, std::move(fault), kOtherKeysBound};
}

// The line a rewrite puts in place of a line of [keys] it could use in part: the names it bound.
std::string bindingLine(const KeyOverride& binding) {
  return std::string(keyRow(binding.action).name) + " = " + chordNames(binding.keys);
}

bool isSection(std::string_view body) {
  return !body.empty() && body.front() == '[' && body.back() == ']';
}

bool isKeysSection(std::string_view body) {
  return isSection(body) && lowerCase(trimmed(body.substr(1, body.size() - 2))) == "keys";
}

const KnownSetting* findKnown(std::string_view name) {
  const std::string lower = lowerCase(name);
  for (const KnownSetting& known : kKnown) {
    if (known.name == lower) return &known;
  }
  return nullptr;
}

std::string knownLine(const KnownSetting& known, const Settings& settings) {
  return std::string(known.name) + " = " + known.write(settings);
}

bool isText(std::string_view line) {
  return std::none_of(line.begin(), line.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && c != '\t') || byte == 0x7f;
  });
}

bool isName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
  });
}

// One line of the file, as the reader sees it.
struct Line {
  enum class Kind { Kept, Known, Fault } kind = Kind::Kept;
  const KnownSetting* known = nullptr;  // Known
  std::string_view value;               // Known
  std::string fault;                    // Fault
};

// A blank line or a comment, in every section.
bool isComment(std::string_view body) {
  return body.empty() || body[0] == '#' || body[0] == ';';
}

// A line of [keys] that names an action: NAME = KEYS.
bool isBinding(bool inKeys, const Line& line, std::string_view body) {
  return inKeys && line.kind != Line::Kind::Fault && !isComment(body) && !isSection(body) &&
         body.find('=') != std::string_view::npos;
}

Line classify(std::string_view text) {
  Line line;
  const std::string_view body = trimmed(text);
  if (isComment(body)) return line;
  if (isSection(body)) return line;
  const std::size_t equals = body.find('=');
  const std::string_view name = trimmed(body.substr(0, equals));
  if (equals == std::string_view::npos || !isName(name)) {
    line.kind = Line::Kind::Fault;
    line.fault = quoted(body) + " is not a setting (NAME = VALUE)";
    return line;
  }
  line.known = findKnown(name);
  if (line.known) {
    line.kind = Line::Kind::Known;
    line.value = trimmed(body.substr(equals + 1));
  }
  return line;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The lines of a text, their line ends (LF or CR LF) and a leading byte-order mark left out.
std::vector<std::string_view> splitLines(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// What is wrong with a line, if anything; the value of a known setting that reads goes into
// `settings`.
std::optional<std::string> lineFault(const Line& line, Settings& settings) {
  if (line.kind == Line::Kind::Fault) return line.fault;
  if (line.kind != Line::Kind::Known) return std::nullopt;
  const auto expected = line.known->read(settings, line.value);
  if (!expected) return std::nullopt;
  return std::string(line.known->name) + " " + quoted(line.value) + " is not " +
         std::string(*expected);
}

// Why the text is no settings file at all, if it is not one.
std::optional<std::string> notSettings(std::string_view text,
                                       const std::vector<std::string_view>& lines) {
  if (text.size() > kLargestSettingsFile) {
    return "larger than " + std::to_string(kLargestSettingsFile) + " bytes, not a settings file";
  }
  if (!std::all_of(lines.begin(), lines.end(), isText)) {
    return "it holds bytes that are not text, not a settings file";
  }
  return std::nullopt;
}

// How a file writes itself, kept by a rewrite: a byte-order mark, and CR LF line ends when its
// first line ends so.
struct TextStyle {
  bool byteOrderMark = false;
  bool crlf = false;
};

TextStyle styleOf(std::string_view text) {
  const std::size_t end = text.find('\n');
  return {text.starts_with(kByteOrderMark),
          end != std::string_view::npos && end > 0 && text[end - 1] == '\r'};
}

// The text, written with LF line ends, in the style.
std::string styled(const std::string& text, TextStyle style) {
  std::string out(style.byteOrderMark ? kByteOrderMark : "");
  if (!style.crlf) return out + text;
  out.reserve(out.size() + text.size() + text.size() / 8);
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

BindingRead bindingOf(std::string_view body) {
  const std::size_t equals = body.find('=');
  return readBinding(trimmed(body.substr(0, equals)), trimmed(body.substr(equals + 1)));
}

// A later line for the same action takes the place of an earlier one.
void bind(std::vector<KeyOverride>& bindings, KeyOverride binding) {
  std::erase_if(bindings, [&](const KeyOverride& b) { return b.action == binding.action; });
  bindings.push_back(std::move(binding));
}

std::string_view faultOutcome(const Line& line) {
  return line.kind == Line::Kind::Known ? kDefaultStands : kLineLeftOut;
}

std::string freshText(const Settings& settings) {
  std::string text =
      "# Hoplark's settings, rewritten when a game in a window ends; it keeps the window's size\n"
      "# and full screen as they were left. Options on the command line win for one run.\n";
  for (const KnownSetting& known : kKnown) {
    text += "\n# " + std::string(known.comment) + "\n" + knownLine(known, settings) + "\n";
  }
  return text +
         "\n# Keys of your own go in a section [keys] after these settings, one action a line\n"
         "# with its keys: walk_left = A, Left (man hoplark lists the actions and key names).\n";
}

}  // namespace

SettingsRead parseSettings(std::string_view text) {
  SettingsRead read;
  const std::vector<std::string_view> lines =
      text.size() > kLargestSettingsFile ? std::vector<std::string_view>{} : splitLines(text);
  if (std::optional<std::string> why = notSettings(text, lines)) {
    read.settingsFile = false;
    read.faults.push_back({0, std::move(*why), {}});
    return read;
  }
  bool inKeys = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line line = classify(lines[i]);
    const int number = static_cast<int>(i + 1);
    const std::string_view body = trimmed(lines[i]);
    if (isSection(body)) inKeys = isKeysSection(body);
    if (isBinding(inKeys, line, body)) {
      BindingRead binding = bindingOf(body);
      if (binding.binding) bind(read.settings.keyBindings, std::move(*binding.binding));
      if (binding.fault)
        read.faults.push_back({number, std::move(*binding.fault), binding.outcome});
    } else if (std::optional<std::string> fault = lineFault(line, read.settings)) {
      read.faults.push_back({number, std::move(*fault), faultOutcome(line)});
    }
  }
  return read;
}

// The player's keys bound anew (on the options screen): each action's line of [keys] written where
// the action's first line stood, its later lines and those of actions back at their defaults
// left out, and the actions that had no line added at the section's end.
struct Rebinding {
  std::vector<KeyOverride> wanted;
  std::vector<bool> written = std::vector<bool>(keyRows().size());
  std::optional<std::size_t> keysEnd;  // where the [keys] section ended in the text written

  const KeyOverride* find(KeyAction action) const {
    const auto at = std::find_if(wanted.begin(), wanted.end(),
                                 [&](const KeyOverride& o) { return o.action == action; });
    return at == wanted.end() ? nullptr : &*at;
  }
  // The line in place of one of the action's, or nothing.
  std::optional<std::string> lineFor(KeyAction action) {
    const KeyOverride* binding = find(action);
    const std::size_t index = static_cast<std::size_t>(action);
    if (!binding || written[index]) return std::nullopt;
    written[index] = true;
    return bindingLine(*binding);
  }
  std::string lacked() const {
    std::string lines;
    for (const KeyOverride& binding : wanted) {
      if (!written[static_cast<std::size_t>(binding.action)]) lines += bindingLine(binding) + "\n";
    }
    return lines;
  }
};

// The bindings as sets, each action once (the last line for an action is the one that counts).
std::vector<KeyOverride> byAction(std::vector<KeyOverride> bindings) {
  std::stable_sort(bindings.begin(), bindings.end(),
                   [](const KeyOverride& a, const KeyOverride& b) { return a.action < b.action; });
  return bindings;
}

// One line of [keys] that names an action, as the rewrite writes it.
void writeBinding(std::string& text, std::string_view original, std::string_view body,
                  std::optional<Rebinding>& rebinding) {
  const BindingRead binding = bindingOf(body);
  if (rebinding && binding.action) {
    if (std::optional<std::string> line = rebinding->lineFor(*binding.action)) {
      text += *line + "\n";
    }
    return;
  }
  // The player's keys stand as written. A line it could not use, or not wholly, is commented
  // out under its reason like any other, and the names it did bind follow it.
  if (!binding.fault) {
    text += std::string(original) + "\n";
    return;
  }
  text += std::string(kLeftOut) + *binding.fault + "\n# " + std::string(original) + "\n";
  if (binding.binding) text += bindingLine(*binding.binding) + "\n";
}

std::string settingsText(const Settings& settings, std::string_view previous) {
  std::vector<std::string_view> lines = previous.size() > kLargestSettingsFile
                                            ? std::vector<std::string_view>{}
                                            : splitLines(previous);
  const bool fromNothing = notSettings(previous, lines).has_value();
  if (fromNothing) lines.clear();
  const TextStyle style = fromNothing ? TextStyle{} : styleOf(previous);
  std::string text;
  std::optional<std::size_t> keysSection;
  std::array<bool, kKnown.size()> written{};
  bool inKeys = false;
  std::optional<Rebinding> rebinding;
  const std::vector<KeyOverride> held =
      fromNothing ? std::vector<KeyOverride>{} : parseSettings(previous).settings.keyBindings;
  if (byAction(held) != byAction(settings.keyBindings)) {
    rebinding.emplace();
    rebinding->wanted = settings.keyBindings;
  }
  for (std::string_view original : lines) {
    const Line line = classify(original);
    const std::string_view body = trimmed(original);
    if (isSection(body)) {
      if (inKeys && rebinding && !rebinding->keysEnd) rebinding->keysEnd = text.size();
      inKeys = isKeysSection(body);
    }
    if (!keysSection && inKeys) keysSection = text.size();
    if (isBinding(inKeys, line, body)) {
      writeBinding(text, original, body, rebinding);
      continue;
    }
    if (inKeys && line.kind != Line::Kind::Fault) {
      text += std::string(original) + "\n";
      continue;
    }
    Settings unused;
    if (const std::optional<std::string> fault = lineFault(line, unused)) {
      text += std::string(kLeftOut) + *fault + "\n# " + std::string(original) + "\n";
    }
    if (line.kind == Line::Kind::Kept) text += std::string(original) + "\n";
    if (line.kind != Line::Kind::Known) continue;
    text += knownLine(*line.known, settings) + "\n";
    written[static_cast<std::size_t>(line.known - kKnown.data())] = true;
  }
  // The actions bound anew that had no line: at the end of [keys], or in a section of their own.
  const std::string newKeys = rebinding ? rebinding->lacked() : std::string();
  if (text.find_first_not_of(" \t\n") == std::string::npos) {
    return styled(freshText(settings) + (newKeys.empty() ? "" : "\n[keys]\n" + newKeys), style);
  }
  if (!newKeys.empty() && !keysSection) {
    keysSection = text.size();
    text += "[keys]\n" + newKeys;
  } else if (!newKeys.empty()) {
    text.insert(rebinding->keysEnd.value_or(text.size()), newKeys);
  }
  std::string lacked;
  for (std::size_t i = 0; i < kKnown.size(); ++i) {
    if (!written[i]) lacked += knownLine(kKnown[i], settings) + "\n";
  }
  return styled(text.insert(keysSection.value_or(text.size()), lacked), style);
}

std::vector<std::string> faultMessages(const std::string& file,
                                       const std::vector<SettingsFault>& faults) {
  std::vector<std::string> messages;
  for (const SettingsFault& fault : faults) {
    if (messages.size() == kMostFaultsSaid) {
      const std::size_t rest = faults.size() - kMostFaultsSaid;
      messages.push_back(file + ": " + std::to_string(rest) + " more " +
                         (rest == 1 ? "line" : "lines") + " could not be used");
      break;
    }
    if (fault.line == 0) {
      messages.push_back(file + ": " + fault.what +
                         "; using the defaults, and the file is left as it is");
    } else {
      messages.push_back(file + ":" + std::to_string(fault.line) + ": " + fault.what + "; " +
                         std::string(fault.outcome));
    }
  }
  return messages;
}

std::string faultNotice(const std::string& file, const std::vector<SettingsFault>& faults,
                        std::string_view optionsKey) {
  if (faults.empty()) return {};
  const std::string options =
      optionsKey.empty() ? "" : "\n" + std::string(optionsKey) + " shows the settings";
  if (faults.front().line == 0) return file + " could not be used:\nthe defaults stand" + options;
  const std::size_t n = faults.size();
  return file + ": " + std::to_string(n) + (n == 1 ? " line" : " lines") +
         " were not used;\nthe file says why when the game ends" + options;
}

std::optional<std::filesystem::path> settingsFolder(const char* xdgConfigHome, const char* home) {
  const auto usable = [](const char* value) {
    return value && *value && std::filesystem::path(value).is_absolute();
  };
  if (usable(xdgConfigHome)) return std::filesystem::path(xdgConfigHome) / "hoplark";
  if (usable(home)) return std::filesystem::path(home) / ".config" / "hoplark";
  return std::nullopt;
}

Settings settingsForRun(Settings fromFile, const Options& options,
                        std::optional<bool> scriptClassicKeys) {
  Settings s = std::move(fromFile);
  if (options.window) {
    s.window = options.window;
  } else if (options.scale) {
    s.window.reset();
  }
  // A size asked for on the command line is the window's, not a maximised one.
  if (options.window || options.scale) s.maximised = false;
  s.fullscreen = options.fullscreen.value_or(s.fullscreen);
  s.aspect = options.aspect.value_or(s.aspect);
  s.integerScale = options.integerScale.value_or(s.integerScale);
  s.volume = options.volume.value_or(s.volume);
  if (options.volume) s.mute = false;  // a volume asked for is heard
  s.speakerFilter = options.speakerFilter.value_or(s.speakerFilter);
  s.renderer = options.renderer.value_or(s.renderer);
  s.classicKeys = options.classicKeys.value_or(scriptClassicKeys.value_or(s.classicKeys));
  return s;
}

Settings settingsToKeep(Settings fromFile, const WindowShape& atStart, const WindowShape& atEnd) {
  const WindowSize& size = atEnd.size;
  const bool sizeFits = size.width >= kSmallestWindow.width &&
                        size.height >= kSmallestWindow.height && size.width <= kLargestWindowSide &&
                        size.height <= kLargestWindowSide;
  if (atEnd.size != atStart.size && sizeFits) fromFile.window = size;
  if (atEnd.fullscreen != atStart.fullscreen) fromFile.fullscreen = atEnd.fullscreen;
  if (atEnd.maximised != atStart.maximised) fromFile.maximised = atEnd.maximised;
  return fromFile;
}

}  // namespace hoplark
