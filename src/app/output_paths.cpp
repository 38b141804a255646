#include "app/output_paths.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/message_text.h"
#include "platform/file_replacement.h"

namespace hoplark {

namespace {

namespace fs = std::filesystem;

// What a file is to the run: read (the key script), written (a dump or the recording), written
// by a key script's line, or kept (the records and the settings, which no dump may replace).
enum class Role { Read, Written, ScriptDump, Kept };

// One file the run reads or writes, and what says which file it is.
struct NamedFile {
  std::string label;  // as messages name it, outside text escaped
  std::string path;
  Role role = Role::Written;
  fs::path where;        // the path that is written, links followed, made absolute
  bool hasNode = false;  // a file stands there now, with this device and inode
  dev_t device = 0;
  ino_t inode = 0;
};

NamedFile identify(const std::string& what, const std::string& path, Role role) {
  NamedFile file{what + " " + shownText(path), path, role, {}, false, 0, 0};
  std::error_code error;
  file.where = fs::weakly_canonical(fs::absolute(replaceTarget(path).path, error), error);
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    file.hasNode = true;
    file.device = info.st_dev;
    file.inode = info.st_ino;
  }
  return file;
}

bool sameFile(const NamedFile& a, const NamedFile& b) {
  if (!a.where.empty() && a.where == b.where) return true;
  return a.hasNode && b.hasNode && a.device == b.device && a.inode == b.inode;
}

bool written(const NamedFile& file) {
  return file.role == Role::Written || file.role == Role::ScriptDump;
}

// Why a key script's dump may not make this file; empty when it may.
std::string scriptDumpRefusal(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
    return "a key script writes only new files in the current folder, named without a folder";
  }
  struct stat info {};
  if (::lstat(name.c_str(), &info) == 0) {
    return "a file stands there already, and a key script writes only new files of its own";
  }
  if (errno != ENOENT) return std::generic_category().message(errno);
  return {};
}

std::vector<NamedFile> filesOf(const Options& options, const KeptFiles& kept,
                               const KeyScript& script) {
  std::vector<NamedFile> files;
  const auto add = [&](const std::string& what, const std::string& path, Role role) {
    if (!path.empty()) files.push_back(identify(what, path, role));
  };
  add("--input", options.input, Role::Read);
  add("--record", options.record, Role::Written);
  add("--screenshot", options.screenshot, Role::Written);
  add("--text", options.text, Role::Written);
  add("--wav", options.wav, Role::Written);
  for (ScriptEvents next(script); const ScriptEvent* found = next.peek(); next.pop(script)) {
    const ScriptEvent& event = *found;
    if (event.kind != ScriptEvent::Kind::Screenshot && event.kind != ScriptEvent::Kind::Text) {
      continue;
    }
    const std::string line = shownText(options.input) + ":" + std::to_string(event.line) + ":";
    const char* kind = event.kind == ScriptEvent::Kind::Text ? " text" : " screenshot";
    add(line + kind, event.path, Role::ScriptDump);
  }
  add("the records", kept.records.lexically_normal().string(), Role::Kept);
  if (kept.settings) add("the settings", kept.settings->string(), Role::Kept);
  return files;
}

// Why no file of the run can be written where it is named; nothing when each can.
std::optional<std::string> placeProblem(const std::vector<NamedFile>& files) {
  for (const NamedFile& file : files) {
    if (file.role == Role::ScriptDump) {
      if (const std::string refusal = scriptDumpRefusal(file.path); !refusal.empty()) {
        return file.label + ": " + refusal;
      }
    }
    if (!written(file)) continue;
    const ReplaceTarget target = replaceTarget(file.path);
    if (!target.failure.empty()) return file.label + ": " + target.failure;
  }
  return std::nullopt;
}

// Why two of the run's files are one; nothing when each has its own. A key script may name one
// new file on several lines.
std::optional<std::string> sharingProblem(const std::vector<NamedFile>& files) {
  for (std::size_t i = 0; i < files.size(); ++i) {
    for (std::size_t j = i + 1; j < files.size(); ++j) {
      const NamedFile &a = files[i], &b = files[j];
      const bool bothScript = a.role == Role::ScriptDump && b.role == Role::ScriptDump;
      if (!(written(a) || written(b)) || bothScript || !sameFile(a, b)) continue;
      if (b.role == Role::Kept) {
        return a.label + " would replace " + b.label + ": give it a file of its own";
      }
      return a.label + " and " + b.label + " are the same file: give each a file of its own";
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> outputPathsProblem(const Options& options, const KeptFiles& kept,
                                              const KeyScript& script) {
  const std::vector<NamedFile> files = filesOf(options, kept, script);
  if (auto problem = placeProblem(files)) return problem;
  return sharingProblem(files);
}

}  // namespace hoplark
