#pragma once
// Golden pictures: the shown picture of a screen compared with a PNG committed in tests/golden.
// On a mismatch NAME.actual.png and NAME.diff.png (differing pixels red on a dimmed copy) are
// written to the test output folder. With HOPLARK_UPDATE_GOLDEN=1 in the environment the golden
// file is written instead and the comparison passes.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "machine/screen.h"

namespace hoplark::testing {

::testing::AssertionResult matchesGolden(const Screen& screen, const std::string& name);

// The same with the folders and the update switch given, for the helper's own tests.
::testing::AssertionResult matchesGoldenIn(const Screen& screen, const std::string& name,
                                           const std::filesystem::path& goldenDir,
                                           const std::filesystem::path& outputDir, bool update);

}  // namespace hoplark::testing
