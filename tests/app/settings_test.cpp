// hoplark.ini: reading good and damaged files, writing and rewriting them, where the file lives,
// and how the command line and the window's changes combine with it.

#include "app/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace hoplark {
namespace {

// Turns the defaults into the expected settings.
using Edit = std::function<void(Settings&)>;

// Every expectation starts from the default Settings, so a case names only what should differ from
// them, and an edit that does nothing means "exactly the defaults".
Settings edited(const Edit& edit) {
  Settings s;
  edit(s);
  return s;
}

// Whole Settings are compared, so a value that changes without being asked to fails a case just as
// a missed one does. A later line wins even when it takes a value back: 960x720 followed by auto
// leaves no window size, which is the default.
TEST(Settings, ReadsGoodFiles) {
  const struct {
    const char* name;
    std::string text;
    Edit expect;
  } cases[] = {
      {"empty file", "", [](Settings&) {}},
      {"every setting",
       "window = 1280x960\nfullscreen = yes\naspect = no\ninteger_scale = yes\nvolume = 40\n"
       "keys = classic\nrenderer = software\n",
       [](Settings& s) {
         s.window = WindowSize{1280, 960};
         s.fullscreen = true;
         s.aspect = false;
         s.integerScale = true;
         s.volume = 40;
         s.classicKeys = true;
         s.renderer = Renderer::Software;
       }},
      {"names and words in any case, blanks around",
       "  WINDOW\t=  800X600 \nFullScreen=TRUE\nKeys = Classic\nSpeaker_Filter = No",
       [](Settings& s) {
         s.window = WindowSize{800, 600};
         s.fullscreen = true;
         s.classicKeys = true;
         // This last line of the text has no line end and must be read all the same.
         s.speakerFilter = false;
       }},
      {"other words for yes and no", "fullscreen = on\naspect = 0\n",
       [](Settings& s) {
         // Words and digits both serve here, but not every number does: the damaged files below
         // hold "fullscreen = 2" to be a fault.
         s.fullscreen = true;
         s.aspect = false;
       }},
      {"window auto", "window = 960x720\nwindow = auto\n", [](Settings&) {}},
      {"smallest and largest values", "window = 160x100\nvolume = 0\n",
       [](Settings& s) {
         // The limits themselves are allowed, 160x100 and 0 here, 16384x16384 and 100 in the next
         // case; 100x50 and -1 are refused in the test below.
         s.window = WindowSize{160, 100};
         s.volume = 0;
       }},
      {"largest window", "window = 16384x16384\nvolume = 100\n",
       [](Settings& s) {
         // The volume of 100 in the text needs no edit, because the defaults hold 100 already.
         s.window = WindowSize{16384, 16384};
       }},
      {"the last of a repeated setting wins", "volume = 10\nvolume = 20\n",
       [](Settings& s) { s.volume = 20; }},
      {"comments, sections and other settings are no faults",
       "# a comment\n; another\n[hoplark]\n\n   \ncolour = red\nfuture.key = 1\nvolume = 7\n",
       [](Settings& s) { s.volume = 7; }},
      {"the player's keys: names in any case, chords, an action unbound, the last line wins",
       "volume = 8\n[Keys]\nWalk_Left = a , LEFT\nfull_screen = alt+enter, Ctrl+F\njump_up =\n"
       "leave = Q\nleave = kp0, keypad .\n[other]\nvolume = 9\n",
       [](Settings& s) {
         s.volume = 9;  // a section of another name ends [keys]
         // The two flags of a chord are Alt, then Ctrl: alt+enter gives {"Enter", true, false}.
         // Key names come out in one spelling whatever the file used, so kp0 becomes "keypad 0".
         // An action with nothing after its sign keeps an entry with an empty list, which unbinds
         // it; having no entry would leave it its default keys. The second leave line replaces Q
         // instead of adding to it.
         s.keyBindings = {
             {KeyAction::WalkLeft, {{"A"}, {"Left"}}},
             {KeyAction::FullScreen, {{"Enter", true, false}, {"F", false, true}}},
             {KeyAction::JumpUp, {}},
             {KeyAction::Quit, {{"keypad 0"}, {"keypad ."}}},
         };
       }},
      {"comments in [keys], the program's own among them, bind nothing and are no faults",
       "[keys]\n# jump_up = Space\n  ; pause = P\n"
       "# hoplark could not use the next line: \"rubbish\" is not a setting (NAME = VALUE)\n"
       "# rubbish\nleave = Q\n",
       [](Settings& s) {
         // A comment sign counts after leading blanks too, so neither jump_up nor pause gets an
         // entry.
         s.keyBindings = {{KeyAction::Quit, {{"Q"}}}};
       }},
      {"CR LF line ends and a byte-order mark", "\xEF\xBB\xBFvolume = 9\r\naspect = no\r\n",
       [](Settings& s) {
         // The three bytes of the mark must not become part of the first name, nor the CR part of
         // the value before it.
         s.volume = 9;
         s.aspect = false;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SettingsRead read = parseSettings(c.text);
    EXPECT_EQ(read.settings, edited(c.expect));
    // The streamed text is evaluated only when the check fails, that is when there is a fault, so
    // front() is not called on an empty list.
    EXPECT_TRUE(read.faults.empty()) << read.faults.front().what;
  }
}

// A fault in a line costs only what that line could not give: with "volume = 300" and "aspect =
// no" the volume stays at its default and the aspect is still read. A fault of the whole file
// costs everything, so the good "volume = 5" ahead of the binary bytes is not taken.
TEST(Settings, DamagedFilesGiveTheDefaultsForWhatIsDamaged) {
  const struct {
    const char* name;
    // A std::string, because the binary case holds a zero byte: it gives its length, 15, since a
    // plain literal would be cut off at the zero.
    std::string text;
    Edit expect;  // the good values survive
    // Counted from 1, and belonging to the first fault; 0 stands for a fault of the file as a
    // whole.
    int faultLine;
    // A part of the first fault's message, searched for and not compared whole, so a case spells
    // out only the words it cares about.
    const char* faultNames;
    // Counts faulty lines, not faulty words: "Rigth" and "alt+Entr" on one line make a single
    // fault whose message names both.
    std::size_t faults;
  } cases[] = {
      {"a line that is no setting", "volume = 5\nhello there\n", [](Settings& s) { s.volume = 5; },
       2, "\"hello there\" is not a setting", 1},
      {"no name", "= 5\n", [](Settings&) {}, 1, "\"= 5\"", 1},
      {"a name with a blank", "full screen = yes\n", [](Settings&) {}, 1, "full screen", 1},
      {"volume too loud", "volume = 300\naspect = no\n", [](Settings& s) { s.aspect = false; }, 1,
       "volume \"300\" is not a whole number from 0 to 100", 1},
      {"unknown renderer", "renderer = fast\n", [](Settings&) {}, 1,
       "renderer \"fast\" is not auto, gpu or software", 1},
      {"volume negative", "volume = -1\n", [](Settings&) {}, 1, "\"-1\"", 1},
      {"volume not a number", "volume = loud\n", [](Settings&) {}, 1, "\"loud\"", 1},
      {"volume with a fraction", "volume = 50.5\n", [](Settings&) {}, 1, "\"50.5\"", 1},
      {"volume empty", "volume =\n", [](Settings&) {}, 1, "volume \"\"", 1},
      {"window too small", "window = 100x50\n", [](Settings&) {}, 1, "160x100", 1},
      {"window too large", "window = 20000x100\n", [](Settings&) {}, 1, "\"20000x100\"", 1},
      {"window without a height", "window = 640\n", [](Settings&) {}, 1, "\"640\"", 1},
      {"window with a sign", "window = +640x480\n", [](Settings&) {}, 1, "\"+640x480\"", 1},
      {"window out of range of an int", "window = 99999999999x480\n", [](Settings&) {}, 1,
       "99999999999x480", 1},
      {"full screen neither yes nor no", "fullscreen = maybe\n", [](Settings&) {}, 1,
       "fullscreen \"maybe\" is not yes or no", 1},
      {"speaker filter neither yes nor no", "speaker_filter = loud\n", [](Settings&) {}, 1,
       "speaker_filter \"loud\" is not yes or no", 1},
      {"unknown layout", "keys = dvorak\n", [](Settings&) {}, 1, "modern or classic", 1},
      {"binary bytes make no settings file", std::string("volume = 5\n\x01\x02\x00\xff\n", 15),
       [](Settings&) {}, 0, "not text, not a settings file", 1},
      {"an escape in a line makes no settings file", "volume = 5\n\x1b[2J\n", [](Settings&) {}, 0,
       "not text", 1},
      {"several faults count and the first is named",
       "volume = 1\nwindow = x\nkeys = ?\nfullscreen = 2\n", [](Settings& s) { s.volume = 1; }, 2,
       "window \"x\"", 3},
      {"a very long value is cut short in the message", "keys = " + std::string(500, 'k') + "\n",
       [](Settings&) {}, 1, "kkk...\" is not modern", 1},
      {"an unknown key name is named with its line, and the line's good names bind",
       "[keys]\nwalk_left = A\nclimb_up = W, Bogus\n",
       [](Settings& s) {
         // climb_up is reported and bound at once: W is taken although Bogus beside it is not.
         // When no name on a line is good, as with "walk_left = Lfet", there is no entry at all,
         // since an empty one would unbind the action.
         s.keyBindings = {{KeyAction::WalkLeft, {{"A"}}}, {KeyAction::ClimbUp, {{"W"}}}};
       },
       3, "climb_up: \"Bogus\" is not a key name", 1},
      {"a mistyped key name is named with the nearest real one",
       "[keys]\nwalk_right = D, Rigth, alt+Entr\n",
       [](Settings& s) {
         s.keyBindings = {{KeyAction::WalkRight, {{"D"}}}};
       },
       2,
       "walk_right: \"Rigth\" is not a key name (did you mean Right?); \"alt+Entr\" is not a key "
       "name (did you mean Alt+Enter?)",
       1},
      {"a line of nothing but wrong names binds nothing: the action keeps its keys",
       "[keys]\nwalk_left = Lfet\n", [](Settings&) {}, 2,
       "walk_left: \"Lfet\" is not a key name (did you mean Left?)", 1},
      {"a mistyped action is named with the nearest real one", "[keys]\nwalk_lfet = A\n",
       [](Settings&) {}, 2, "\"walk_lfet\" is not an action of [keys] (did you mean walk_left?)",
       1},
      {"an unknown action", "[keys]\nfly = F\n", [](Settings&) {}, 2,
       "\"fly\" is not an action of [keys]", 1},
      {"an empty name between commas", "[keys]\npause = P,,Pause\n",
       [](Settings& s) {
         s.keyBindings = {{KeyAction::Pause, {{"P"}, {"Pause"}}}};
       },
       2, "pause: \"\" is not a key name", 1},
      {"a lone modifier", "[keys]\npause = Alt+\n", [](Settings&) {}, 2, "\"Alt+\"", 1},
      {"a file too large to be settings", std::string(kLargestSettingsFile + 1, '\n'),
       [](Settings&) {}, 0, "larger than 65536 bytes", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SettingsRead read = parseSettings(c.text);
    EXPECT_EQ(read.settings, edited(c.expect));
    // An ASSERT, because the lines below call front(), which needs at least one fault. A wrong
    // count therefore ends the whole test, and the cases after it are not run.
    ASSERT_EQ(read.faults.size(), c.faults);
    EXPECT_EQ(read.faults.front().line, c.faultLine);
    EXPECT_NE(read.faults.front().what.find(c.faultNames), std::string::npos)
        << read.faults.front().what;
    EXPECT_EQ(read.settingsFile, c.faultLine != 0) << "only a whole-file fault makes no settings";
  }
}

// Settings go out through settingsText and come back through parseSettings, which must find no
// fault in the program's own output. The volumes 0 and 100 are the ends of the allowed range.
TEST(Settings, WrittenSettingsReadBackTheSame) {
  const Settings cases[] = {
      {},
      edited([](Settings& s) {
        s.window = WindowSize{1234, 567};
        s.fullscreen = true;
        s.aspect = false;
        s.volume = 0;
        s.classicKeys = true;
        s.speakerFilter = false;
      }),
      edited([](Settings& s) { s.volume = 100; }),
  };
  for (const Settings& settings : cases) {
    const std::string text = settingsText(settings);
    SCOPED_TRACE(text);
    const SettingsRead read = parseSettings(text);
    EXPECT_EQ(read.settings, settings);
    EXPECT_TRUE(read.faults.empty());
    // A rewrite of its own text changes nothing.
    EXPECT_EQ(settingsText(settings, text), text);
  }
}

TEST(Settings, ANewFileExplainsEverySetting) {
  const std::string text = settingsText({});
  for (const char* line :
       {"\nwindow = auto\n", "\nfullscreen = no\n", "\naspect = yes\n", "\ninteger_scale = no\n",
        "\nvolume = 100\n", "\nkeys = modern\n", "\nspeaker_filter = yes\n"}) {
    // The line end at the front of each searched text makes it match a whole line, and leaves the
    // match standing at the end of the line above, which the next steps rely on.
    const std::size_t at = text.find(line);
    // Must stop the test here: the search below counts back from this position, which means
    // nothing if the line was not found.
    ASSERT_NE(at, std::string::npos) << line;
    // The line before each setting is its comment.
    const std::size_t commentStart = text.rfind('\n', at - 1);
    // The match begins at the line end of the comment, so searching back from one before it finds
    // the line end that precedes the comment, and one further is its first character. If the
    // comment opens the file nothing is found, and npos + 1 wraps round to 0, which is again its
    // start.
    EXPECT_EQ(text.substr(commentStart + 1, 2), "# ") << line;
  }
}

// Settings the file lacks are added in a fixed order, leaving out those it has. They go at the
// end, but ahead of a [keys] section, because below that header "volume = 30" would be read as an
// action and refused. A setting rewritten in place takes the program's spelling, so "WINDOW=auto"
// becomes "window = 640x480". A known setting with a bad value gets its good line right below the
// commented one.
TEST(Settings, RewritingKeepsWhatThePlayerWrote) {
  const struct {
    const char* name;
    std::string previous;
    std::string expected;
  } cases[] = {
      {"values change in place; comments, sections, other settings, order and CR LF stay",
       "# mine\r\n[hoplark]\r\nvolume = 5\r\ncolour = red\r\n\r\nWINDOW=auto\r\n",
       "# mine\r\n[hoplark]\r\nvolume = 30\r\ncolour = red\r\n\r\nwindow = 640x480\r\n"
       "fullscreen = yes\r\naspect = yes\r\ninteger_scale = no\r\nkeys = modern\r\n"
       "speaker_filter = yes\r\nrenderer = auto\r\nmaximised = no\r\nmute = no\r\n"},
      {"a byte-order mark stays; the first line's end is the file's",
       "\xEF\xBB\xBFvolume = 5\ncolour = red\r\n",
       "\xEF\xBB\xBFvolume = 30\ncolour = red\nwindow = 640x480\nfullscreen = yes\naspect = yes\n"
       "integer_scale = no\nkeys = modern\nspeaker_filter = yes\nrenderer = auto\nmaximised = "
       "no\nmute = no\n"},
      {"a line it cannot use stays, commented out under its reason",
       "volume = loud\nrubbish\nkeys = classic\n",
       "# hoplark could not use the next line: volume \"loud\" is not a whole number from 0 to "
       "100\n"
       "# volume = loud\nvolume = 30\n"
       "# hoplark could not use the next line: \"rubbish\" is not a setting (NAME = VALUE)\n"
       "# rubbish\nkeys = modern\nwindow = 640x480\nfullscreen = yes\naspect = yes\ninteger_scale "
       "= no\n"
       "speaker_filter = yes\nrenderer = auto\nmaximised = no\nmute = no\n"},
      {"a file of nothing but faults keeps them all", "garbage\n\n",
       "# hoplark could not use the next line: \"garbage\" is not a setting (NAME = VALUE)\n"
       "# garbage\n\nwindow = 640x480\nfullscreen = yes\naspect = yes\ninteger_scale = no\nvolume "
       "= 30\n"
       "keys = modern\nspeaker_filter = yes\nrenderer = auto\nmaximised = no\nmute = no\n"},
      {"a line commented out with its reason is not commented again, in [keys] too",
       "volume = 30\n# hoplark could not use the next line: \"x\" is not a setting (NAME = VALUE)\n"
       "# x\n[keys]\n# hoplark could not use the next line: \"y\" is not a setting (NAME = "
       "VALUE)\n# y\n",
       "volume = 30\n# hoplark could not use the next line: \"x\" is not a setting (NAME = VALUE)\n"
       "# x\nwindow = 640x480\nfullscreen = yes\naspect = yes\ninteger_scale = no\nkeys = "
       "modern\nspeaker_filter = yes\nrenderer = auto\nmaximised = no\nmute = no\n[keys]\n# "
       "hoplark could not "
       "use the next "
       "line: \"y\" is not a setting (NAME = VALUE)\n# y\n"},
      {"the player's good keys stay as written, the settings lacked go before them; the bad lines "
       "are commented out with their reasons, the names a line could bind after it",
       "volume = 5\n[keys]\nwalk_left = A\nleave = Bogus\nvolume = A\nrubbish\nclimb_up = W, "
       "Dwon\n",
       "volume = 30\nwindow = 640x480\nfullscreen = yes\naspect = yes\ninteger_scale = no\nkeys = "
       "modern\n"
       "speaker_filter = yes\nrenderer = auto\nmaximised = no\nmute = no\n[keys]\nwalk_left = A\n"
       "# hoplark could not use the next line: leave: \"Bogus\" is not a key name\n# leave = "
       "Bogus\n"
       "# hoplark could not use the next line: \"volume\" is not an action of [keys]\n"
       "# volume = A\n"
       "# hoplark could not use the next line: \"rubbish\" is not a setting (NAME = VALUE)\n"
       "# rubbish\n"
       "# hoplark could not use the next line: climb_up: \"Dwon\" is not a key name (did you mean "
       "Down?)\n# climb_up = W, Dwon\nclimb_up = W\n"},
      {"a last line without a line end", "colour = red",
       "colour = red\nwindow = 640x480\nfullscreen = yes\naspect = yes\ninteger_scale = no\nvolume "
       "= 30\n"
       "keys = modern\nspeaker_filter = yes\nrenderer = auto\nmaximised = no\nmute = no\n"},
  };
  // Only these three differ from the defaults; the other values in the expected texts are
  // defaults, which is why "keys = classic" in a previous file turns into "keys = modern". What is
  // passed in is written, not what the file said.
  const Settings settings = edited([](Settings& s) {
    s.window = WindowSize{640, 480};
    s.fullscreen = true;
    s.volume = 30;
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The keys the file binds, as every caller keeps them unless the player bound them anew.
    Settings given = settings;
    // With the bindings left empty, every action would count as back at its default, and the
    // rewrite would drop "walk_left = A" instead of keeping it.
    given.keyBindings = parseSettings(c.previous).settings.keyBindings;
    EXPECT_EQ(settingsText(given, c.previous), c.expected);
    // This holds because the reason and the bad line beneath it both start with a comment sign
    // after the first rewrite, so the second one finds nothing to comment out.
    EXPECT_EQ(settingsText(given, c.expected), c.expected) << "a second rewrite changes nothing";
    const std::vector<SettingsFault> after = parseSettings(c.expected).faults;
    // Fewer faults are expected as well as equally many: "garbage" is one fault before the rewrite
    // and none once it is commented out.
    EXPECT_LE(after.size(), parseSettings(c.previous).faults.size()) << "a rewrite adds no fault";
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](const SettingsFault& f) {
      return f.what.find("hoplark could not use") == std::string::npos;
    })) << "the program's own comments are no faults";
  }
}

// Keys bound anew on the options screen: each action's line where its first stood, the lines of
// actions back at their defaults gone, new ones at the end of [keys] (or in a [keys] of their
// own), the player's comments and other lines kept; a second rewrite changes nothing.
TEST(Settings, KeysBoundAnewAreWrittenIntoKeys) {
  // Builds settings that differ from the defaults in their bindings alone. edited runs the inner
  // lambda at once, while the list it refers to is still alive.
  const auto keys = [](std::initializer_list<KeyOverride> list) {
    return edited([&](Settings& s) { s.keyBindings = list; });
  };
  // Each setting at its default, in the order the program writes them. With these lines already in
  // the previous text nothing has to be added or changed above [keys], so the cases show only what
  // happens to the bindings.
  const std::string settingsLines =
      "window = auto\nfullscreen = no\naspect = yes\ninteger_scale = no\nvolume = 100\nkeys = "
      "modern\nspeaker_filter = yes\nrenderer = auto\nmaximised = no\nmute = no\n";
  // In the first case the first walk_left line becomes "A, Left" where it stands and the later
  // "walk_left = Q" goes. "jump_up = Space" goes as well, since the settings hold no entry for it
  // and it is thus back at its default. The new pause line lands before [other], as it would not
  // be read as a binding past that header.
  const struct {
    const char* name;
    Settings settings;
    std::string previous;
    std::string expected;
  } cases[] = {
      {"a changed line in place, a later one for it gone, a new one at the section's end",
       keys({{KeyAction::WalkLeft, {{"A"}, {"Left"}}}, {KeyAction::Pause, {{"P"}}}}),
       settingsLines +
           "[keys]\n# mine\nwalk_left = A\njump_up = Space\nwalk_left = Q\n[other]\nx = 1\n",
       settingsLines + "[keys]\n# mine\nwalk_left = A, Left\npause = P\n[other]\nx = 1\n"},
      {"no [keys] yet", keys({{KeyAction::Quit, {{"Q"}}}}), settingsLines + "# end\n",
       settingsLines + "# end\n[keys]\nleave = Q\n"},
      {"an action left no key", keys({{KeyAction::JumpUp, {}}}), settingsLines,
       settingsLines + "[keys]\njump_up = \n"},
      {"every key back at its default", keys({}), settingsLines + "[keys]\nwalk_left = A\n# kept\n",
       settingsLines + "[keys]\n# kept\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = settingsText(c.settings, c.previous);
    EXPECT_EQ(text, c.expected);
    EXPECT_EQ(settingsText(c.settings, text), text) << "a second rewrite changes nothing";
    // An action left without a key counts as one entry here. If its empty line did not read back
    // as an entry, the action would have its default keys again in the next run.
    EXPECT_EQ(parseSettings(text).settings.keyBindings.size(), c.settings.keyBindings.size());
  }
  // Without a previous text the section comes last, behind all the settings, for the same reason
  // that added settings go before it.
  const std::string fresh = settingsText(keys({{KeyAction::Pause, {{"P"}}}}));
  EXPECT_TRUE(fresh.ends_with("\n[keys]\npause = P\n")) << fresh;
}

// Binary bytes, a text one byte over the limit and mere blank lines all give the text of a new
// file, with nothing carried over as a comment. This concerns the text alone: whether a file was
// refused is told by settingsFile, as the test of damaged files shows.
TEST(Settings, AFileWithNothingToKeepIsWrittenNew) {
  const Settings settings = edited([](Settings& s) { s.volume = 3; });
  for (const std::string& previous :
       {std::string("\x01\x02"), std::string(kLargestSettingsFile + 1, 'x'),
        std::string("\n  \n")}) {
    EXPECT_EQ(settingsText(settings, previous), settingsText(settings));
  }
}

TEST(Settings, FaultMessagesNameEveryFaultAndTheNoticeCountsThem) {
  const std::string file = "/home/p/.config/hoplark/hoplark.ini";
  const struct {
    const char* name;
    std::vector<SettingsFault> faults;
    std::vector<std::string> messages;
    std::string notice;
  } cases[] = {
      {"none", {}, {}, ""},
      {"one",
       {{3, "volume \"300\" is not a whole number from 0 to 100", "using the default instead"}},
       {file + ":3: volume \"300\" is not a whole number from 0 to 100; using the default instead"},
       "hoplark.ini: 1 line were not used;\nthe file says why when the game ends"},
      {"three, each said",
       {{2, "a", "the line is left out"},
        {5, "b", "using the default instead"},
        {6, "c", "its other keys are bound"}},
       {file + ":2: a; the line is left out", file + ":5: b; using the default instead",
        file + ":6: c; its other keys are bound"},
       "hoplark.ini: 3 lines were not used;\nthe file says why when the game ends"},
      {"no settings file",
       {{0, "larger than 65536 bytes, not a settings file", {}}},
       {file + ": larger than 65536 bytes, not a settings file; using the defaults, and the file "
               "is left as it is"},
       "hoplark.ini could not be used:\nthe defaults stand"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(faultMessages(file, c.faults), c.messages);
    const std::string notice = faultNotice("hoplark.ini", c.faults);
    EXPECT_EQ(notice, c.notice);
    const std::string withKey = faultNotice("hoplark.ini", c.faults, "F2");
    // The hint about the key is added only to a notice that says something: without faults the
    // result stays empty, so there is nothing to show.
    EXPECT_EQ(withKey, c.notice.empty() ? "" : c.notice + "\nF2 shows the settings");
    // Measures each line of the notice. find gives npos on the last line, and min brings that down
    // to the text's size, so the last line is measured too; start then steps over the line end.
    // The longest line, "the file says why when the game ends", has 36 characters, one below the
    // limit.
    for (std::size_t start = 0, end; start < withKey.size(); start = end + 1) {
      end = std::min(withKey.find('\n', start), withKey.size());
      EXPECT_LE(end - start, 37u) << "fits the picture's label";
    }
  }
}

// Both folders count only if they are absolute paths; empty or relative ones are treated like
// unset ones. A good xdg is enough without a home, otherwise .config below home is used. With
// neither there is no folder at all, and not one relative to wherever the program was started.
TEST(Settings, FolderFromTheEnvironment) {
  using Path = std::optional<std::filesystem::path>;
  const struct {
    // Null stands for a variable that is not set, which is what getenv returns for it.
    const char* xdg;
    const char* home;
    Path expected;
  } cases[] = {
      {"/x/config", "/home/p", "/x/config/hoplark"},
      {nullptr, "/home/p", "/home/p/.config/hoplark"},
      {"", "/home/p", "/home/p/.config/hoplark"},
      {"relative/config", "/home/p", "/home/p/.config/hoplark"},
      {"/x/config", nullptr, "/x/config/hoplark"},
      {nullptr, nullptr, std::nullopt},
      {nullptr, "", std::nullopt},
      {"", "relative-home", std::nullopt},
  };
  for (const auto& c : cases) {
    // Null is replaced before the text is built, since a std::string must not be made from a null
    // pointer.
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
    EXPECT_EQ(settingsFolder(c.xdg, c.home), c.expected);
  }
}

// For the key layout the command line comes first, then the script, then the file. The file here
// says classic: a script asking for modern keys turns that to false, and a command line asking for
// classic on top of the script leaves it true.
TEST(Settings, TheCommandLineWinsOverTheFileForTheRun) {
  // Values unlike the defaults, so that one of them falling back to its default would show.
  const Settings file = edited([](Settings& s) {
    s.window = WindowSize{1000, 800};
    s.fullscreen = true;
    s.aspect = false;
    s.volume = 20;
    s.classicKeys = true;
  });
  const struct {
    const char* name;
    std::function<void(Options&)> given;
    std::optional<bool> scriptClassicKeys;
    Edit expect;  // applied to the file's settings
  } cases[] = {
      {"nothing given keeps the file", [](Options&) {}, std::nullopt, [](Settings&) {}},
      {"every option given",
       [](Options& o) {
         o.window = WindowSize{640, 400};
         // What counts is that an option was given, not that it is true: this false replaces the
         // file's true.
         o.fullscreen = false;
         o.aspect = true;
         o.integerScale = true;
         o.volume = 90;
         o.classicKeys = false;
         o.speakerFilter = false;
         o.renderer = Renderer::Gpu;
       },
       std::nullopt,
       [](Settings& s) {
         s.window = WindowSize{640, 400};
         s.fullscreen = false;
         s.aspect = true;
         s.integerScale = true;
         s.volume = 90;
         s.classicKeys = false;
         s.speakerFilter = false;
         s.renderer = Renderer::Gpu;
       }},
      {"a scale sizes the window from it", [](Options& o) { o.scale = 2; }, std::nullopt,
       [](Settings& s) { s.window.reset(); }},
      {"the script's layout over the file's", [](Options&) {}, false,
       [](Settings& s) { s.classicKeys = false; }},
      {"the command line's layout over the script's", [](Options& o) { o.classicKeys = true; },
       false, [](Settings&) {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Options options;
    c.given(options);
    Settings expected = file;
    c.expect(expected);
    // With a scale given, the file's window must be dropped and not merely outranked, because the
    // 1000x800 would otherwise still fix the size that the scale is to decide.
    EXPECT_EQ(settingsForRun(file, options, c.scriptClassicKeys), expected);
  }
  // Without a file, what is not given is the default.
  EXPECT_EQ(settingsForRun({}, Options{}, true), edited([](Settings& s) { s.classicKeys = true; }));
}

// The window's shape at the start is compared with the one at the end, and only a difference goes
// into the settings. Size and full screen are judged separately, so resizing alone does not touch
// the full screen setting.
TEST(Settings, KeepsWhatThePlayerChangedInTheWindow) {
  const Settings file = edited([](Settings& s) { s.volume = 60; });
  // The file names no window size, so an end equal to this start must leave it without one:
  // 960x720 is what the run happened to open with, not something the player chose.
  const WindowShape start{{960, 720}, false};
  const struct {
    const char* name;
    WindowShape end;
    Edit expect;
  } cases[] = {
      {"nothing changed keeps the file", start, [](Settings&) {}},
      {"resized",
       {{1200, 800}, false},
       [](Settings& s) {
         s.window = WindowSize{1200, 800};
       }},
      {"full screen switched on", {{960, 720}, true}, [](Settings& s) { s.fullscreen = true; }},
      {"both",
       {{500, 400}, true},
       [](Settings& s) {
         s.window = WindowSize{500, 400};
         s.fullscreen = true;
       }},
      {"a size past the limits is not kept", {{0, 0}, false}, [](Settings&) {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Settings expected = file;
    c.expect(expected);
    // A size of 0x0 differs from the start but lies below the smallest window the file may name,
    // so the file's own value stays.
    EXPECT_EQ(settingsToKeep(file, start, c.end), expected);
  }
  // Started in full screen by the command line and left so: the file's "no" stays.
  EXPECT_FALSE(settingsToKeep(file, {{960, 720}, true}, {{960, 720}, true}).fullscreen);
  // Started so and switched off by the player: that is kept.
  Settings fileFullScreen = file;
  // Here file and start agree on full screen, so the final "no" can only come from a change during
  // the run.
  fileFullScreen.fullscreen = true;
  EXPECT_FALSE(settingsToKeep(fileFullScreen, {{960, 720}, true}, {{960, 720}, false}).fullscreen);
}

}  // namespace
}  // namespace hoplark
