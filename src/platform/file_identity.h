#pragma once
// Which file a path names, links followed, so that two names for one file (a link, a hard link,
// another spelling) are known for the same: the disk it is on and its number there.
//
// This header is the same on every system; the code behind it is the system's (posix/, windows/).

#include <cstdint>
#include <filesystem>
#include <optional>

namespace hoplark {

struct FileIdentity {
  std::uint64_t device = 0, file = 0;
  bool operator==(const FileIdentity&) const = default;
};

// Nothing when no file stands there (or it cannot be reached).
std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path);

}  // namespace hoplark
