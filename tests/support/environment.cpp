/*
 * Sets and clears environment variables for a test: set and unset first save the old value through
 * keep, and the destructor puts it back.
 */
#include "support/environment.h"

#include <cstdlib>

namespace hoplark::testing {

void Environment::keep(const std::string& name) {
  // Only a name's first change is saved; a later one would record the test's own value.
  if (kept_.contains(name)) return;
  const char* old = std::getenv(name.c_str());
  kept_[name] = old ? std::optional<std::string>(old) : std::nullopt;
}

void Environment::set(const std::string& name, const std::string& value) {
  keep(name);
  setenv(name.c_str(), value.c_str(), 1);
}

void Environment::unset(const std::string& name) {
  keep(name);
  unsetenv(name.c_str());
}

Environment::~Environment() {
  for (const auto& [name, value] : kept_) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
}

}  // namespace hoplark::testing
