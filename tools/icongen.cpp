// Writes the program's icon (src/icon_picture.h) in every size a desktop asks for.
//
//   hoplark_icongen OUT_FOLDER    writes OUT_FOLDER/hoplark-N.png for N = 32, 64, 128, 256

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "app/picture_files.h"
#include "icon_picture.h"
#include "platform/temporary_cleanup.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: hoplark_icongen OUT_FOLDER\n");
    return 2;
  }
  const hoplark::TemporaryCleanup cleanup;  // an interrupted build leaves no temporary name
  try {
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    for (int factor : {1, 2, 4, 8}) {
      const std::string name = "hoplark-" + std::to_string(hoplark::kIconSide * factor) + ".png";
      if (!writePng(folder / name, hoplark::iconPicture(factor))) {
        std::fprintf(stderr, "hoplark_icongen: cannot write %s\n", (folder / name).c_str());
        return 1;
      }
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "hoplark_icongen: %s\n", error.what());
    return 1;
  }
  return 0;
}
