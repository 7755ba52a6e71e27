/*
 * Checks how the home folder is chosen from the environment, completed on first use, and reported
 * when it cannot be used.
 */
#include "platform/core/home.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/core/file_system.h"
#include "tests/platform/core/host_folders.h"
#include "tests/support/scratch_home.h"

namespace harbix::test {
namespace {

TEST(HomeTest, FollowsTheEnvironment) {
  setenv("HOME", "/user", 1);
  setenv("XDG_DATA_HOME", "/data", 1);
  setenv("HARBIX_HOME", "/chosen", 1);
  EXPECT_EQ(os::GetDeviceDirectory(), "/chosen/device");
  // An empty value counts as unset, so the choice falls to XDG_DATA_HOME and, without that, to
  // HOME.
  setenv("HARBIX_HOME", "", 1);
  EXPECT_EQ(os::GetHomeDirectory(), "/data/harbix");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(os::GetHomeDirectory(), "/user/.local/share/harbix");
}

TEST(HomeTest, IsCompletedOnFirstUse) {
  // Written before the first use, so completing the home must add folders around existing files.
  WriteHostFile(DevicePath("My Documents/a.txt"), "kept");
  EXPECT_EQ(os::LocateCoreLibrary(), u"\\Windows\\coredll.dll");
  EXPECT_TRUE(os::GetAttributes(os::GetPersonalFolder() + u"\\a.txt"));
  EXPECT_TRUE(fs::is_directory(DevicePath("Program Files/Tarvel FTP")));
}

TEST(HomeTest, SaysWhyItCannotBeUsed) {
  // An error code that tests false means success.
  ASSERT_FALSE(os::PrepareHome());
  MakeReadOnly(os::GetHomeDirectory());
  EXPECT_EQ(os::PrepareHome(), std::errc::permission_denied);

  WriteHostFile(ScratchPath("file"), "");
  setenv("HARBIX_HOME", ScratchPath("file").c_str(), 1);
  EXPECT_EQ(os::PrepareHome(), std::errc::not_a_directory);
  EXPECT_EQ(os::LocateCoreLibrary(), std::nullopt);
}

}  // namespace
}  // namespace harbix::test
