// The command line: every option, its values and its faults.

#include "app/options.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/key_table.h"
#include "game/flow/levels.h"

namespace hoplark {
namespace {

// Runs tables of good and bad arguments through the parser, then holds the usage and manual words
// against the option rules and key rows. A good case compares the whole record, so an option that
// also disturbs another field fails. A bad case expects an OptionsError whose text holds a given
// part. The later tests walk optionRules() and keyRows(), so a new rule or row is checked without
// a new case. The arguments leave out the program's name.
Options parse(const std::vector<std::string>& args) {
  return parseOptions(args);
}

// A row states just the fields that differ from a default Options; whatever it does not set must
// keep its default.
struct GoodCase {
  const char* name;
  std::vector<std::string> args;
  std::function<void(Options&)> expect;  // turns the defaults into the expected record
};

// The values include the ends of the ranges, such as seed 4294967295, pace 0.01 and 100, and scale
// 10; the test of wrong values takes numbers just beyond several of them.
TEST(Options, ParsesEveryOption) {
  const std::vector<GoodCase> cases = {
      {"nothing gives the defaults", {}, [](Options&) {}},
      {"headless", {"--headless"}, [](Options& o) { o.headless = true; }},
      {"input", {"--input", "keys.txt"}, [](Options& o) { o.input = "keys.txt"; }},
      {"record", {"--record", "game.keys"}, [](Options& o) { o.record = "game.keys"; }},
      {"seed zero", {"--seed", "0"}, [](Options& o) { o.seed = 0u; }},
      {"seed largest", {"--seed", "4294967295"}, [](Options& o) { o.seed = 4294967295u; }},
      {"start time",
       {"--start-time", "13:05:09"},
       [](Options& o) { o.startCentis = (13 * 3600 + 5 * 60 + 9) * 100; }},
      {"start time with hundredths",
       {"--start-time", "23:59:59.99"},
       [](Options& o) { o.startCentis = 8639999; }},
      {"midnight", {"--start-time", "00:00:00"}, [](Options& o) { o.startCentis = 0; }},
      {"screenshot", {"--screenshot", "a.png"}, [](Options& o) { o.screenshot = "a.png"; }},
      {"text", {"--text", "a.txt"}, [](Options& o) { o.text = "a.txt"; }},
      {"wav", {"--wav", "a.wav"}, [](Options& o) { o.wav = "a.wav"; }},
      {"pace fraction", {"--pace", "0.5"}, [](Options& o) { o.pace = 0.5; }},
      {"pace lowest", {"--pace", "0.01"}, [](Options& o) { o.pace = 0.01; }},
      {"pace highest", {"--pace", "100"}, [](Options& o) { o.pace = 100; }},
      {"scale", {"--scale", "1"}, [](Options& o) { o.scale = 1; }},
      {"scale largest", {"--scale", "10"}, [](Options& o) { o.scale = 10; }},
      {"window",
       {"--window", "1280x960"},
       [](Options& o) {
         o.window = WindowSize{1280, 960};
       }},
      {"smallest window",
       {"--window=160X100"},
       [](Options& o) {
         // The X may be a capital, and the value may follow an equals sign. 160x100 is itself
         // allowed, while a width of 159 is refused.
         o.window = WindowSize{160, 100};
       }},
      {"fullscreen", {"--fullscreen"}, [](Options& o) { o.fullscreen = true; }},
      {"windowed", {"--windowed"}, [](Options& o) { o.fullscreen = false; }},
      {"aspect", {"--aspect"}, [](Options& o) { o.aspect = true; }},
      {"no aspect", {"--no-aspect"}, [](Options& o) { o.aspect = false; }},
      {"integer scale", {"--integer-scale"}, [](Options& o) { o.integerScale = true; }},
      {"no integer scale", {"--no-integer-scale"}, [](Options& o) { o.integerScale = false; }},
      {"renderer software",
       {"--renderer", "software"},
       [](Options& o) { o.renderer = Renderer::Software; }},
      {"renderer gpu", {"--renderer=gpu"}, [](Options& o) { o.renderer = Renderer::Gpu; }},
      {"renderer auto", {"--renderer", "auto"}, [](Options& o) { o.renderer = Renderer::Auto; }},
      {"classic keys", {"--classic-keys"}, [](Options& o) { o.classicKeys = true; }},
      {"modern keys", {"--modern-keys"}, [](Options& o) { o.classicKeys = false; }},
      {"the last of two opposites wins",
       {"--fullscreen", "--windowed", "--modern-keys", "--classic-keys"},
       [](Options& o) {
         // Arguments are applied in order, so --windowed overrides the --fullscreen before it, and
         // --classic-keys the --modern-keys.
         o.fullscreen = false;
         o.classicKeys = true;
       }},
      {"volume silent", {"--volume", "0"}, [](Options& o) { o.volume = 0; }},
      {"volume", {"--volume", "55"}, [](Options& o) { o.volume = 55; }},
      {"mute", {"--mute"}, [](Options& o) { o.mute = true; }},
      {"idle exit", {"--idle-exit", "2.5"}, [](Options& o) { o.idleExitSeconds = 2.5; }},
      {"idle exit at once", {"--idle-exit", "0"}, [](Options& o) { o.idleExitSeconds = 0; }},
      {"help", {"--help"}, [](Options& o) { o.help = true; }},
      {"help in one letter", {"-h"}, [](Options& o) { o.help = true; }},
      {"version", {"--version"}, [](Options& o) { o.version = true; }},
      {"practice level", {"--level", "3"}, [](Options& o) { o.practiceLevel = 3; }},
      {"user data", {"--user-data"}, [](Options& o) { o.userData = true; }},
      {"speaker filter on", {"--speaker-filter", "on"}, [](Options& o) { o.speakerFilter = true; }},
      {"speaker filter off", {"--speaker-filter=off"}, [](Options& o) { o.speakerFilter = false; }},
      {"speaker filter in the settings file's words, any case",
       {"--speaker-filter", "No", "--speaker-filter", "TRUE"},
       [](Options& o) { o.speakerFilter = true; }},
      {"value after an equals sign",
       {"--seed=7", "--input=a=b.txt"},
       [](Options& o) {
         o.seed = 7u;
         // The first equals sign alone parts the name from the value; the second belongs to the
         // file name.
         o.input = "a=b.txt";
       }},
      {"the last of a repeated option wins",
       {"--scale", "2", "--scale", "4"},
       [](Options& o) { o.scale = 4; }},
      {"a headless replay with its dumps",
       {"--headless", "--input", "k", "--screenshot", "s.png", "--text", "t", "--wav", "w.wav",
        "--seed", "3", "--start-time", "12:00:00", "--idle-exit", "5"},
       [](Options& o) {
         o.headless = true;
         o.input = "k";
         o.screenshot = "s.png";
         o.text = "t";
         o.wav = "w.wav";
         o.seed = 3u;
         // An hour is 360000 hundredths of a second, so 12:00:00 is 4320000.
         o.startCentis = 12 * 360000;
         o.idleExitSeconds = 5;
       }},
      {"help goes with anything",
       {"--help", "--headless", "--record", "r"},
       [](Options& o) {
         // --headless with --record is refused by itself, as the wrong cases show. Asking for help
         // lifts that refusal, yet the other options are still stored.
         o.help = true;
         o.headless = true;
         o.record = "r";
       }},
      {"version goes with anything",
       {"--record", "r", "--input", "k", "--version"},
       [](Options& o) {
         // --version comes last here, after --record and --input, which clash without it. The
         // parser therefore cannot refuse the pair as soon as it meets it, but has to read all the
         // arguments first.
         o.version = true;
         o.record = "r";
         o.input = "k";
       }},
  };
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(c.name);
    Options expected;
    c.expect(expected);
    // An uncaught exception would end the test at this row. Caught, it counts as a failure that
    // carries the parser's message, and the rows after it still run.
    try {
      EXPECT_EQ(parse(c.args), expected);
    } catch (const OptionsError& e) {
      ADD_FAILURE() << "rejected: " << e.what();
    }
  }
}

// A wrong command line, and a part of the message it must bring: the option, the value as typed,
// or the form that would be accepted.
struct BadCase {
  const char* name;
  std::vector<std::string> args;
  const char* inMessage;  // the message names what is wrong
};

// Several rows lie one step past a limit: seed 4294967296, hour 24, scale 11, volume 101, window
// width 159 and height 16385. Others join options that are fine alone, such as --scale with
// --window.
TEST(Options, RejectsWrongOptionsAndValues) {
  const std::vector<BadCase> cases = {
      {"unknown option", {"--bogus"}, "--bogus"},
      {"unknown letter", {"-x"}, "\"-x\""},
      {"a letter given a value", {"-h=1"}, "-h=1"},
      {"letters run together", {"-hh"}, "-hh"},
      {"lone dash", {"-"}, "\"-\""},
      {"value given to --version", {"--version=2"}, "--version"},
      {"bare word", {"keys.txt"}, "keys.txt"},
      {"lone double dash", {"--"}, "--"},
      {"missing value at the end", {"--input"}, "--input"},
      {"empty file name", {"--screenshot="}, "--screenshot"},
      {"value given to a switch", {"--mute=yes"}, "--mute"},
      {"seed not a number", {"--seed", "abc"}, "abc"},
      {"renderer unknown", {"--renderer", "vulkan"}, "auto, gpu or software"},
      {"seed negative", {"--seed", "-1"}, "-1"},
      {"seed too large", {"--seed", "4294967296"}, "4294967296"},
      {"seed with trailing text", {"--seed", "12x"}, "12x"},
      {"seed with a fraction", {"--seed", "1.5"}, "1.5"},
      {"hour past the day", {"--start-time", "24:00:00"}, "24:00:00"},
      {"minutes past the hour", {"--start-time", "12:60:00"}, "12:60:00"},
      {"time without seconds", {"--start-time", "12:00"}, "12:00"},
      {"time not a time", {"--start-time", "noon"}, "noon"},
      {"pace zero", {"--pace", "0"}, "--pace"},
      {"pace negative", {"--pace", "-2"}, "-2"},
      {"pace too large", {"--pace", "1000"}, "1000"},
      {"pace not a number", {"--pace", "nan"}, "nan"},
      {"pace infinite", {"--pace", "inf"}, "inf"},
      {"scale zero", {"--scale", "0"}, "--scale"},
      {"scale too large", {"--scale", "11"}, "11"},
      {"scale fraction", {"--scale", "2.5"}, "2.5"},
      {"window without a height", {"--window", "640"}, "\"640\""},
      {"window too small", {"--window", "159x100"}, "159x100"},
      {"window too large", {"--window", "640x16385"}, "640x16385"},
      {"window not a size", {"--window", "big"}, "WIDTHxHEIGHT"},
      {"scale and window together", {"--scale", "2", "--window", "640x480"}, "--window"},
      {"value given to the key layout", {"--classic-keys=yes"}, "--classic-keys"},
      {"volume too loud", {"--volume", "101"}, "101"},
      {"volume negative", {"--volume", "-1"}, "-1"},
      {"idle exit negative", {"--idle-exit", "-1"}, "-1"},
      {"idle exit empty", {"--idle-exit", ""}, "--idle-exit"},
      {"record in a headless run", {"--headless", "--record", "r"}, "--record"},
      {"record while a script plays", {"--input", "k", "--record", "r"}, "--input"},
      {"level not a number", {"--level", "two"}, "two"},
      {"speaker filter neither on nor off", {"--speaker-filter", "loud"}, "on or off"},
      {"speaker filter without a value", {"--speaker-filter"}, "on|off"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      parse(c.args);
      // Reached when parse() returned without throwing. ADD_FAILURE records the failure and does
      // not throw, so the handler below is not entered as well.
      ADD_FAILURE() << "accepted";
    } catch (const OptionsError& e) {
      // Looks for a part of the message, so its wording may change as long as it still names what
      // is wrong.
      EXPECT_NE(std::string(e.what()).find(c.inMessage), std::string::npos) << e.what();
    }
  }
}

// A practice level must be one the game holds; the message says which levels there are.
TEST(Options, PracticeLevelsAreThoseTheGameHolds) {
  // Both ends of the range 1 to 4 are allowed.
  for (int level : {1, 4}) EXPECT_NO_THROW(checkPracticeLevel(level, 4)) << level;
  // 0 and 5 are the nearest numbers outside the range on either side.
  for (int level : {-1, 0, 5, 99}) {
    try {
      // The third argument heads the message, so that a level read from a file is blamed on that
      // file: level 5 gives "game.keys: level: there is no level 5; the levels are 1 to 4".
      checkPracticeLevel(level, 4, "game.keys: level");
      ADD_FAILURE() << level << " accepted";
    } catch (const OptionsError& e) {
      EXPECT_EQ(std::string(e.what()), "game.keys: level: there is no level " +
                                           std::to_string(level) + "; the levels are 1 to 4");
    }
  }
}

// Settings that hoplark.ini keeps too are empty unless given, so that the file's value stands.
TEST(Options, SettingsNotGivenStayEmpty) {
  // The options given here are other ones, to show that parsing them fills none of the settings
  // below.
  const Options none = parse({"--headless", "--mute", "--seed", "1"});
  // Asks whether a value is held at all, not what it is.
  EXPECT_FALSE(none.scale);
  EXPECT_FALSE(none.window);
  EXPECT_FALSE(none.fullscreen);
  EXPECT_FALSE(none.aspect);
  EXPECT_FALSE(none.volume);
  EXPECT_FALSE(none.classicKeys);
  // A value equal to the default still counts as given.
  const Options given =
      parse({"--window", "960x720", "--windowed", "--aspect", "--volume", "100", "--modern-keys"});
  EXPECT_EQ(given.window, (WindowSize{960, 720}));
  // An empty optional does not equal false, so this passes only if --windowed stored a value. Were
  // "not given" and "given as false" the same, the option could not override a file that says full
  // screen.
  EXPECT_EQ(given.fullscreen, false);
  EXPECT_EQ(given.aspect, true);
  EXPECT_EQ(given.volume, 100);
  EXPECT_EQ(given.classicKeys, false);
  EXPECT_EQ(parse({"--scale", "3"}).scale, 3);
}

// The left column of an option's line in --help.
std::string helpName(const OptionRule& rule) {
  // A rule without a letter has 0 here. With the letter h and the name help the column begins "-h,
  // --help"; the value's placeholder follows when the rule has one.
  std::string name = rule.shortName ? std::string("-") + rule.shortName + ", " : "";
  name += "--" + std::string(rule.name);
  if (!rule.value.empty()) name += " " + std::string(rule.value);
  return name;
}

// The line of the usage text that begins, after its indent, with `left`; empty when none does.
std::string usageLine(const std::string& usage, const std::string& left) {
  // The line end and indent before `left` and the space after it keep a name from matching inside
  // a longer one: "--window" does not find "--windowed".
  const std::size_t at = usage.find("\n  " + left + " ");
  if (at == std::string::npos) return "";
  // `at` is the line end before the wanted line, so the line starts at `at + 1`, indent included.
  // With `at` 10 and the next line end at 50, this takes 39 characters from 11.
  return usage.substr(at + 1, usage.find('\n', at + 1) - at - 1);
}

TEST(Options, UsageHasOneLineForEveryOptionUnderItsGroup) {
  const std::string usage = usageText(kLevelCount);
  std::size_t optionLines = 0;
  // Counts lines that start with two spaces and a dash, which is how an option's line begins.
  // Searching on from `at + 1` steps past the one just found.
  for (std::size_t at = usage.find("\n  -"); at != std::string::npos;
       at = usage.find("\n  -", at + 1)) {
    ++optionLines;
  }
  // The loop below finds each rule's line but would not notice a line too many; the equal counts
  // do.
  EXPECT_EQ(optionLines, optionRules().size());
  for (const OptionRule& rule : optionRules()) {
    SCOPED_TRACE(rule.name);
    const std::string line = usageLine(usage, helpName(rule));
    // Stops the test here, since the place of an empty line could not be looked up below.
    ASSERT_NE(line, "");
    EXPECT_NE(line.find(rule.help), std::string::npos) << line;
    // The manual's words do not appear in the usage text, so their presence is checked on the rule
    // itself.
    EXPECT_FALSE(rule.manual.empty());
    // Listed after its group's heading and before the next one.
    const std::size_t heading =
        usage.find("\n" + std::string(optionGroupTitle(rule.group)) + ":\n");
    ASSERT_NE(heading, std::string::npos);
    const std::size_t at = usage.find(line);
    EXPECT_LT(heading, at);
    // A blank line ends a group, so the first one after the heading must also be the first one
    // after the option. If the heading's group ended at 400 and the option stood at 450, the
    // second search would find a later blank line and the two would differ.
    EXPECT_EQ(usage.find("\n\n", heading + 1), usage.find("\n\n", at)) << "not in its group";
  }
}

// A second option of the same name or letter could never be given.
TEST(Options, NamesAndLettersAreUnique) {
  std::set<std::string_view> names;
  std::set<char> letters;
  for (const OptionRule& rule : optionRules()) {
    // insert() gives false in `second` when the name is in the set already.
    EXPECT_TRUE(names.insert(rule.name).second) << rule.name;
    // Rules without a letter all hold 0, which must not count as a letter used twice.
    if (rule.shortName) {
      EXPECT_TRUE(letters.insert(rule.shortName).second) << rule.shortName;
    }
  }
}

TEST(Options, UsageListsTheKeysFilesAndExitStatuses) {
  const std::string usage = usageText(kLevelCount);
  for (const KeyRow& row : keyRows()) {
    SCOPED_TRACE(row.help);
    // An unlisted row gives an empty line, in which the help words are then not found.
    const std::string line = usageLine(usage, listedKeyNames(row));
    EXPECT_NE(line.find(row.help), std::string::npos) << line;
  }
  // The space at the end of the key names shows that the name ends there, so a longer word does
  // not pass for it.
  for (const char* part :
       {"keypad 4, Left ", "keypad 9, PgUp ", "F11, Alt+Enter ", "--classic-keys only the keypad",
        "SCORES.DAT", "hoplark.ini", "$XDG_CONFIG_HOME/hoplark", "~/.config/hoplark",
        "$XDG_DATA_HOME/hoplark", "~/.local/share/hoplark", "Exit status: 0",
        "With a gamepad:", "  Back+Start ", "[keys] of hoplark.ini"}) {
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  }
  // The keys come after the options, the game's before the window's.
  EXPECT_LT(usage.find("--version"), usage.find("Keys in the game:"));
  EXPECT_LT(usage.find("Keys in the game:"), usage.find("Keys in the window:"));
  // Steps from one line end to the next, and `end - start` is the line's length without its line
  // end: 100 passes and 101 fails. The text has to end with a line end, which brings `start` to
  // the text's size and ends the loop.
  for (std::size_t start = 0, end; start < usage.size(); start = end + 1) {
    end = usage.find('\n', start);
    EXPECT_LE(end - start, 100u) << usage.substr(start, end - start);
  }
}

// The practice levels' range in --help and in the manual is the number of levels the program
// passes in, which the game's data gives; no other option speaks of levels.
TEST(Options, TheLevelRangeIsTheCountPassedIn) {
  for (const OptionRule& rule : optionRules()) {
    SCOPED_TRACE(rule.name);
    // For the other options the words must come back unchanged whatever the count; 9 is passed so
    // that a range added by mistake would show.
    if (rule.name != "level") {
      EXPECT_EQ(helpWords(rule, 9), rule.help);
      EXPECT_EQ(manualWords(rule, 9), rule.manual);
      continue;
    }
    // 1 gives the range "1-1", and 12 a number of two digits, so neither a fixed count nor a
    // single digit would pass.
    for (int levels : {1, 4, 12}) {
      const std::string n = std::to_string(levels);
      // The line end in the searched text demands that the range closes the line.
      EXPECT_NE(usageText(levels).find(std::string(rule.help) + " (1-" + n + ")\n"),
                std::string::npos);
      EXPECT_EQ(manualWords(rule, levels),
                std::string(rule.manual) + " The game holds levels 1 to " + n + ".");
    }
  }
}

// The release the build was made from, in the form a packager reads.
TEST(Options, VersionNamesTheProjectRelease) {
  // The two literals are joined when compiling, so the macro has to expand to a quoted string.
  EXPECT_EQ(versionText(), "hoplark " HOPLARK_PROJECT_VERSION);
  // regex_match takes the whole text, so anything after the third number fails.
  EXPECT_TRUE(std::regex_match(versionText(), std::regex("hoplark [0-9]+\\.[0-9]+\\.[0-9]+")))
      << versionText();
}

}  // namespace
}  // namespace hoplark
