#include "app/leak_checks.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#endif

namespace hoplark {

#if defined(__SANITIZE_ADDRESS__)

namespace {

// Libraries of the display and the message bus, as the leak check names them.
constexpr const char* kDisplayLibraries[] = {"_dri.so", "libgallium", "libLLVM", "libGLX",
                                             "libEGL",  "libX11.so",  "libxcb",  "libdbus-1.so"};

bool isDisplayLibrary(const char* path) {
  for (const char* name : kDisplayLibraries) {
    if (std::strstr(path, name)) return true;
  }
  return false;
}

int keep(dl_phdr_info* info, std::size_t, void*) {
  if (info->dlpi_name && *info->dlpi_name && isDisplayLibrary(info->dlpi_name)) {
    ::dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
  return 0;
}

}  // namespace

void keepDisplayLibrariesForTheLeakCheck() {
  ::dl_iterate_phdr(keep, nullptr);
}

#else

void keepDisplayLibrariesForTheLeakCheck() {}

#endif

}  // namespace hoplark

// Read by LeakSanitizer at start-up: leaks whose allocation passed through these libraries.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:libX11.so\n"
         "leak:libxcb\n"
         "leak:_dri.so\n"
         "leak:libgallium\n"
         "leak:libLLVM\n"
         "leak:libGLX\n"
         "leak:libEGL\n";
}

// The suppressed leaks are expected: the check does not list them when the run ends.
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}
