#include "app/outputs.h"

#include <iostream>
#include <string>

#include "app/picture_files.h"

namespace hoplark {

namespace {

bool reportWriteFailure(const std::string& what, const std::string& path) {
  std::cerr << "hoplark: cannot write the " << what << " " << path << "\n";
  return false;
}

bool cannotCreate(const std::string& what, const std::string& path) {
  std::cerr << "hoplark: cannot create the " << what << " " << path << "\n";
  return false;
}

}  // namespace

bool openOutputs(const Options& options, Outputs& out) {
  if (!options.wav.empty()) {
    out.wavOpen = out.wav.open(options.wav);
    if (!out.wavOpen) return cannotCreate("sound file", options.wav);
  }
  if (!options.record.empty()) {
    out.recordFile.open(options.record, std::ios::binary | std::ios::trunc);
    if (!out.recordFile) return cannotCreate("recording", options.record);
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
  if (out.wavOpen && !out.wav.close()) ok = reportWriteFailure("sound file", options.wav);
  if (out.recorder) {
    out.recordFile << out.recorder->text();
    out.recordFile.close();
    if (!out.recordFile) ok = reportWriteFailure("recording", options.record);
  }
  return ok;
}

}  // namespace hoplark
