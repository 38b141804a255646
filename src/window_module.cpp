#include "window_module.h"

#include <utility>

#if HOPLARK_WINDOW_MODULE
#include <dlfcn.h>
#include <unistd.h>

#include <string>

#include "beside_program.h"
#endif

namespace hoplark {

#if HOPLARK_WINDOW_MODULE

namespace {

// The module's entry, loaded once; null with the reason in `error`.
WindowEntry loadEntry(std::string& error) {
  const std::filesystem::path path = besideProgram(HOPLARK_WINDOW_MODULE_PATH);
  if (path.empty()) {
    error = "the program cannot find its own file, and so not the window's module";
    return nullptr;
  }
  // Kept to the end of the process: the window's libraries hold threads and handlers. The module
  // is linked to bind its own symbols as it loads, so that a program and a module that do not
  // match fail here with the reason; the libraries SDL brings bind theirs as their makers built
  // them, most on first call, which spares some 2,000 lookups (0.6 ms) before the first picture.
  void* module = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!module) {
    const char* why = ::dlerror();
    error = "cannot load the window's module (" + std::string(why ? why : path.string()) + ")";
    return nullptr;
  }
  auto entry = reinterpret_cast<WindowEntry>(::dlsym(module, kWindowEntryName));
  if (!entry) error = "the window's module " + path.string() + " has no entry";
  return entry;
}

}  // namespace

WindowModuleLoad::WindowModuleLoad() {
  const auto load = [] {
    Loaded loaded;
    loaded.entry = loadEntry(loaded.error);
    return loaded;
  };
  try {
    loading_ = std::async(std::launch::async, load);
  } catch (const std::system_error&) {
    // No thread to spare: the module loads as the window opens.
    std::promise<Loaded> now;
    now.set_value(load());
    loading_ = now.get_future();
  }
}

WindowModuleLoad::~WindowModuleLoad() {
  if (loading_.valid()) loading_.wait();
}

WindowOpened WindowModuleLoad::open(SdlHostOptions options) {
  WindowOpened opened;
  Loaded loaded = loading_.get();
  opened.error = std::move(loaded.error);
  if (loaded.entry) loaded.entry(&options, &opened);
  return opened;
}

#else

WindowModuleLoad::WindowModuleLoad() = default;
WindowModuleLoad::~WindowModuleLoad() = default;

WindowOpened WindowModuleLoad::open(SdlHostOptions options) {
  return openWindowHost(std::move(options));
}

#endif

}  // namespace hoplark
