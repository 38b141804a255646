#include "support/soak_watch.h"

#include <cmath>
#include <sstream>

#include "game/play/play_pass.h"
#include "machine/screen.h"

namespace hoplark::testing {

namespace {

bool whole(float v) {
  return std::floor(v) == v;
}

bool within(float v, float low, float high) {
  return v >= low && v <= high;
}

// The 16x16 box of a figure drawn at (px, py). At rest all of it is on the screen; in a jump
// from near the top its upper part may be cut off.
bool boxOnScreen(float px, float py, bool atRest) {
  const float x0 = px - 8, y0 = py - 16;
  const float lowestTop = atRest ? 0.0f : -15.0f;
  return x0 >= 0 && x0 + 15 <= Screen::kWidth - 1 && y0 >= lowestTop &&
         y0 + 15 <= Screen::kHeight - 1;
}

std::string describe(const GameState& s) {
  std::ostringstream out;
  out << "cell (" << s.figure.col << ", " << s.figure.row << ") pixel (" << s.figure.px << ", "
      << s.figure.py << ") jumpState " << s.jumpState << " items " << s.level.itemsTaken << "/"
      << s.level.itemsTotal << " lives " << s.lives << " bonus " << s.bonus << " score " << s.score
      << " level data at " << s.level.dataCursor;
  return out.str();
}

}  // namespace

std::vector<std::string> stateFaults(const GameState& s, bool levelDrawn, bool atRest) {
  std::vector<std::string> faults;
  if (s.lives > 6) faults.push_back("lives above 6");
  if (!within(s.bonus, 0, 1000) || std::fmod(s.bonus, 100.0f) != 0) {
    faults.push_back("bonus not a hundred from 0 to 1000");
  }
  if (s.level.itemsTaken < 0 || s.level.itemsTaken > s.level.itemsTotal ||
      !whole(s.level.itemsTaken)) {
    faults.push_back("items taken outside 0 to the items counted");
  }
  if (!levelDrawn) return faults;
  if (!within(s.figure.col, 1, 40) || !within(s.figure.row, 1, 25) || !whole(s.figure.col) ||
      !whole(s.figure.row)) {
    faults.push_back("figure's cell outside the grid");
  }
  if (atRest && (s.figure.px != s.figure.col * 8 || s.figure.py != s.figure.row * 8)) {
    faults.push_back("figure at rest off its cell");
  }
  if (!boxOnScreen(s.figure.px, s.figure.py, atRest))
    faults.push_back("figure's box off the screen");
  return faults;
}

void SoakWatch::fail(std::int64_t now, const std::string& what) {
  if (findings_.size() >= kMaxFindings) return;
  std::ostringstream out;
  out << "at " << static_cast<double>(now) / 1e6 << " s: " << what;
  findings_.push_back(out.str());
}

void SoakWatch::observe(std::int64_t now, const GameState& s, bool playing, bool atPlayWait) {
  ++checks_;
  if (atPlayWait) ++restChecks_;
  if (!started_) {
    started_ = true;
    lives_ = s.lives;
    cursor_ = s.level.dataCursor;
  }
  // Level data read after the first level was drawn: the level before it was done.
  if (s.level.dataCursor != cursor_) {
    if (levelDrawn_) levelRead(now, s);
    cursor_ = s.level.dataCursor;
  }
  levelDrawn_ = levelDrawn_ || playing;
  if (s.score != score_) scoreChanged(now, s);
  if (s.lives != lives_) {
    if (s.lives > lives_) fail(now, "lives rose: " + describe(s));
    livesLost_ += static_cast<int>(lives_ - s.lives);
    lives_ = s.lives;
  }
  for (const std::string& fault : stateFaults(s, levelDrawn_, atPlayWait)) {
    fail(now, fault + ": " + describe(s));
  }
}

// Until the next level is drawn the state still tells how the last one ended.
void SoakWatch::levelRead(std::int64_t now, const GameState& s) {
  if (s.lastKey == kLevelDoneKey) {
    ++skipped_;
  } else if (s.level.itemsTaken == s.level.itemsTotal) {
    ++cleared_;
  } else {
    fail(now, "a level ended with items left and without \"N\": " + describe(s));
  }
}

// A level done adds its items taken and its bonus; a bonus tick may come before the check.
void SoakWatch::scoreChanged(std::int64_t now, const GameState& s) {
  const float added = s.score - score_;
  const bool done = s.lastKey == kLevelDoneKey || s.level.itemsTaken == s.level.itemsTotal;
  const float expected = s.level.itemsTaken + s.bonus;
  if (!done || (added != expected && added != expected + 100)) {
    std::ostringstream out;
    out << "score changed by " << added << " where a level done adds " << expected << ": "
        << describe(s);
    fail(now, out.str());
  }
  score_ = s.score;
}

}  // namespace hoplark::testing
