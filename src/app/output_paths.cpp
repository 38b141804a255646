#include "app/output_paths.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "app/message_text.h"
#include "app/utf8_path.h"
#include "platform/file_identity.h"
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
  std::string path;   // UTF-8 text
  Role role = Role::Written;
  fs::path where;                    // the path that is written, links followed, made absolute
  std::optional<FileIdentity> node;  // the file that stands there now
};

NamedFile identify(const std::string& what, const std::string& path, Role role) {
  NamedFile file{what + " " + shownText(path), path, role, {}, std::nullopt};
  std::error_code error;
  file.where = fs::weakly_canonical(fs::absolute(replaceTarget(utf8Path(path)).path, error), error);
  file.node = fileIdentity(utf8Path(path));
  return file;
}

bool sameFile(const NamedFile& a, const NamedFile& b) {
  if (!a.where.empty() && a.where == b.where) return true;
  return a.node && a.node == b.node;
}

bool written(const NamedFile& file) {
  return file.role == Role::Written || file.role == Role::ScriptDump;
}

// What puts a file name in another folder: a slash, and on Windows a backslash and a colon (a
// drive, or a stream of another file).
constexpr const char* kFolderMarks = fs::path::preferred_separator == '/' ? "/" : "/\\:";

// Why a key script's dump may not make this file; empty when it may.
std::string scriptDumpRefusal(const std::string& name) {
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(kFolderMarks) != std::string::npos) {
    return "a key script writes only new files in the current folder, named without a folder";
  }
  std::error_code error;
  const fs::file_status status = fs::symlink_status(utf8Path(name), error);
  if (status.type() == fs::file_type::not_found) return {};
  if (error) return error.message();
  return "a file stands there already, and a key script writes only new files of its own";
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
    const ReplaceTarget target = replaceTarget(utf8Path(file.path));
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
