// scripts/install, in a tree where nothing needs building and the programs only say how they ran.

#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/child_process.h"
#include "tests/support/scratch_home.h"

namespace harbix::test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

/// A program that writes its folder, its arguments and the home it was given into `record`.
void WriteRecordingProgram(const fs::path& path, const fs::path& record) {
  WriteHostFile(path, "#!/bin/sh\nprintf '%s\\n' \"$PWD\" \"$HARBIX_HOME\" \"$@\" > '" +
                          record.native() + "'\n");
  fs::permissions(path, fs::perms::owner_all);
}

class InstallScriptTest : public testing::Test {
 protected:
  InstallScriptTest() {
    WriteHostFile(root_ / "scripts/common.sh",
                  "source '" HARBIX_SCRIPTS "/common.sh'\nroot='" + root_.native() +
                      "'\ninstall_packages() { :; }\nbuild() { :; }\n");
    fs::copy_file(HARBIX_SCRIPTS "/install", root_ / "scripts/install");
    WriteRecordingProgram(root_ / "build/bin/AppManager", ScratchPath("manager.record"));
    WriteRecordingProgram(root_ / "build/package/Tolvane", ScratchPath("installer.record"));
  }

  const fs::path root_ = ScratchPath("tree");
};

TEST_F(InstallScriptTest, RegistersTheManagerAndStartsTheInstallerInThePackage) {
  // The installer runs elsewhere, and must still find the home that was meant.
  const fs::path home = fs::current_path() / "a home";
  CChildProcess script({root_ / "scripts/install"},
                       {"QT_QPA_PLATFORM=offscreen", "HARBIX_HOME=a home"});
  EXPECT_EQ(script.Wait(), 0) << script.GetErrors();
  EXPECT_THAT(ReadHostFile(ScratchPath("manager.record")), testing::EndsWith("\n--register\n"));
  EXPECT_EQ(ReadHostFile(ScratchPath("installer.record")),
            (root_ / "build/package").native() + "\n" + home.native() + "\n");
}

TEST_F(InstallScriptTest, WithoutADisplaySaysHowToInstallAllTheSame) {
  CChildProcess script({root_ / "scripts/install"});
  EXPECT_EQ(script.Wait(), 1);
  EXPECT_TRUE(fs::exists(ScratchPath("manager.record")));
  EXPECT_FALSE(fs::exists(ScratchPath("installer.record")));
  EXPECT_THAT(script.GetErrors(), HasSubstr(root_.native() + "/build/bin/AppManager " +
                                            root_.native() + "/build/package/TarvelFTP.inf"));
}

}  // namespace
}  // namespace harbix::test
