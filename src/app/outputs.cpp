/*
 * Opens the sound file and the recording before play, then at the end writes the dumps, finishes
 * those two files and reports each failure. Both steps share one Outputs: openOutputs must come
 * first, because writeDumps closes the sound file only where wavOpen was set and writes the
 * recording only where recordFile holds an open file. Neither function fills in the recorder, so
 * the caller must do so for a recording to be written.
 */
#include "app/outputs.h"

#include <cstdio>
#include <string>

#include "app/message_text.h"
#include "app/picture_files.h"
#include "app/utf8_path.h"

namespace hoplark {

namespace {

std::string because(const std::string& failure) {
  return failure.empty() ? std::string() : ": " + failure;
}

// Says that a file could not be made ("create") or written ("write"); false.
bool failed(const Messages& messages, const std::string& doing, const std::string& what,
            const std::string& path, const std::string& failure = {}) {
  messages.say("cannot " + doing + " the " + what + " " + shownText(path) + because(failure));
  return false;
}

// A short write stops before the commit, so an incomplete script never replaces the earlier file.
bool writeRecording(const std::string& text, FileReplacement& file) {
  return std::fwrite(text.data(), 1, text.size(), file.file()) == text.size() && file.commit();
}

}  // namespace

bool openOutputs(const Options& options, Outputs& out, const Messages& messages) {
  if (!options.wav.empty()) {
    out.wavOpen = out.wav.open(utf8Path(options.wav));
    if (!out.wavOpen) {
      return failed(messages, "create", "sound file", options.wav, out.wav.failure());
    }
  }
  if (!options.record.empty() && !out.recordFile.open(utf8Path(options.record))) {
    return failed(messages, "create", "recording", options.record, out.recordFile.failure());
  }
  return true;
}

bool writeDumps(const Options& options, MachinePort& machine, Outputs& out,
                const Messages& messages) {
  // Turns false at the first failure and never back; the remaining outputs are still tried, so one
  // bad path does not cost the player the others.
  bool ok = true;
  // The picture writers set this whenever they fail, and it is read only then, so one string
  // serves both dumps.
  std::string failure;
  if (!options.screenshot.empty() &&
      !writeScreenshot(machine.screen(), utf8Path(options.screenshot), &failure)) {
    ok = failed(messages, "write", "screenshot", options.screenshot, failure);
  }
  if (!options.text.empty() && !writeTextDump(machine.screen(), utf8Path(options.text), &failure)) {
    ok = failed(messages, "write", "text dump", options.text, failure);
  }
  if (out.wavOpen && !out.wav.close()) {
    ok = failed(messages, "write", "sound file", options.wav, out.wav.failure());
  }
  if (out.recorder && out.recordFile.file() &&
      !writeRecording(out.recorder->text(), out.recordFile)) {
    ok = failed(messages, "write", "recording", options.record, out.recordFile.failure());
  }
  return ok;
}

}  // namespace hoplark
