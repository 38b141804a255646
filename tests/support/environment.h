#pragma once
// Environment variables set or cleared for one test, each put back as it was afterwards.

#include <map>
#include <optional>
#include <string>

namespace hoplark::testing {

class Environment {
 public:
  Environment() = default;
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;
  ~Environment();

  void set(const std::string& name, const std::string& value);
  void unset(const std::string& name);

 private:
  void keep(const std::string& name);
  std::map<std::string, std::optional<std::string>> kept_;
};

}  // namespace hoplark::testing
