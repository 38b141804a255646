// SCORES.DAT as the record screen meets it: any bytes read into the table; the table written back
// reads as itself (the same names, the same number texts); and the whole record screen runs on
// the bytes without a fault. Files go to a folder of this process under the temporary folder.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>

#include "fuzz_check.h"
#include "game/core/game_state.h"
#include "game/score/high_scores.h"
#include "game/score/score_file.h"
#include "hosts/headless/headless_host.h"
#include "machine/machine_port.h"
#include "machine/number_text.h"
#include "platform/system_files.h"

namespace hoplark {
namespace {

constexpr std::string_view kFile = "SCORES.DAT";

std::filesystem::path makeScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "hoplark-fuzz-XXXXXX").string();
  fuzz::require(::mkdtemp(pattern.data()) != nullptr, "a scratch folder can be made");
  return pattern;
}

const std::filesystem::path& scratchFolder() {
  static const std::filesystem::path folder = makeScratchFolder();
  return folder;
}

void removeScratchFolder() {
  std::error_code error;
  std::filesystem::remove_all(scratchFolder(), error);
}

void writeScoreFile(std::string_view bytes) {
  std::ofstream out(scratchFolder() / kFile, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  fuzz::require(static_cast<bool>(out.flush()), "the score file can be written");
}

MachineConfig fuzzConfig() {
  MachineConfig config;
  config.seed = 1;
  config.folder = scratchFolder();
  config.files = &systemFiles();
  return config;
}

// At the first key wait "AB" and Enter are typed: the name of a new record, or the key that ends
// the screen. A later key wait ends the run.
KeyScript nameScript() {
  return parseKeyScript("idle \"AB\"\nEnter\n", "name");
}

HighScoreTable readTable(MachinePort& m, EntryCounts& counts) {
  HighScoreTable table;
  fuzz::require(m.openInput(kFile), "the score file opens");
  counts = readEntries(m, table);
  m.closeFile();
  return table;
}

void checkTableReadsBack() {
  HeadlessHost host(HeadlessOptions{{}, 0, nullptr});
  MachinePort m(host, fuzzConfig());
  EntryCounts counts;
  const HighScoreTable table = readTable(m, counts);
  fuzz::require(m.openOutput(kFile), "the score file opens for writing");
  for (const HighScoreEntry& entry : table) writeEntry(m, entry);
  fuzz::require(m.closeFile(), "the score file is written");
  const HighScoreTable again = readTable(m, counts);
  fuzz::require(counts.read == static_cast<int>(again.size()), "every written entry reads back");
  for (std::size_t i = 0; i < table.size(); ++i) {
    fuzz::require(again[i].entryName == table[i].entryName, "a written name reads back");
    fuzz::require(numberText(again[i].entryScore) == numberText(table[i].entryScore),
                  "a written score reads back as the same number text");
  }
}

void runRecordScreen() {
  HeadlessHost host(HeadlessOptions{nameScript(), 0, nullptr});
  MachinePort m(host, fuzzConfig());
  Game g{m, {}};
  g.s.scoreFileName = kFile;
  m.openScreen();
  try {
    showHighScores(g);
  } catch (const ProgramEnd& end) {
    fuzz::require(end.status == kExitIdleLimit, "the record screen ends only at a key wait");
  }
}

}  // namespace
}  // namespace hoplark

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  // The screen's reports of damaged files would drown libFuzzer's own lines.
  std::cerr.rdbuf(nullptr);
  hoplark::scratchFolder();
  std::atexit(hoplark::removeScratchFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  hoplark::writeScoreFile(bytes);
  hoplark::checkTableReadsBack();
  hoplark::writeScoreFile(bytes);
  hoplark::runRecordScreen();
  return 0;
}
