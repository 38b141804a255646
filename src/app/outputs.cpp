#include "app/outputs.h"

#include <cstdio>
#include <iostream>
#include <string>

#include "app/message_text.h"
#include "app/picture_files.h"

namespace hoplark {

namespace {

std::string because(const std::string& failure) {
  return failure.empty() ? std::string() : ": " + failure;
}

bool reportWriteFailure(const std::string& what, const std::string& path,
                        const std::string& failure = {}) {
  std::cerr << "hoplark: cannot write the " << what << " " << shownText(path) << because(failure)
            << "\n";
  return false;
}

bool cannotCreate(const std::string& what, const std::string& path, const std::string& failure) {
  std::cerr << "hoplark: cannot create the " << what << " " << shownText(path) << because(failure)
            << "\n";
  return false;
}

bool writeRecording(const std::string& text, FileReplacement& file) {
  return std::fwrite(text.data(), 1, text.size(), file.file()) == text.size() && file.commit();
}

}  // namespace

bool openOutputs(const Options& options, Outputs& out) {
  if (!options.wav.empty()) {
    out.wavOpen = out.wav.open(options.wav);
    if (!out.wavOpen) return cannotCreate("sound file", options.wav, out.wav.failure());
  }
  if (!options.record.empty() && !out.recordFile.open(options.record)) {
    return cannotCreate("recording", options.record, out.recordFile.failure());
  }
  return true;
}

bool writeDumps(const Options& options, MachinePort& machine, Outputs& out) {
  bool ok = true;
  if (!options.screenshot.empty() && !writeScreenshot(machine.screen(), options.screenshot)) {
    ok = reportWriteFailure("screenshot", options.screenshot);
  }
  if (!options.text.empty() && !writeTextDump(machine.screen(), options.text)) {
    ok = reportWriteFailure("text dump", options.text);
  }
  if (out.wavOpen && !out.wav.close()) {
    ok = reportWriteFailure("sound file", options.wav, out.wav.failure());
  }
  if (out.recorder && out.recordFile.file() &&
      !writeRecording(out.recorder->text(), out.recordFile)) {
    ok = reportWriteFailure("recording", options.record, out.recordFile.failure());
  }
  return ok;
}

}  // namespace hoplark
