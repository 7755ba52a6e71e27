// The guard of the server's own files when the host will not answer its looks.

#include "engine/vfs/protected_files.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/home.h"
#include "tests/support/scratch_home.h"

namespace harbix::test {
namespace {

namespace fs = std::filesystem;

/// Takes every descriptor of the process but `spare` ones for as long as it lives, as a server
/// with a full pool of sessions would. The limit is lowered first, so that filling it stays quick.
class CDescriptorShortage {
 public:
  explicit CDescriptorShortage(int spare) {
    constexpr rlim_t LOWER_LIMIT = 256;
    getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = std::min(saved_.rlim_cur, LOWER_LIMIT);
    setrlimit(RLIMIT_NOFILE, &lowered);
    for (int taken; (taken = open("/", O_PATH | O_CLOEXEC)) >= 0;) taken_.push_back(taken);
    for (; spare > 0 && !taken_.empty(); --spare) {
      close(taken_.back());
      taken_.pop_back();
    }
  }
  CDescriptorShortage(const CDescriptorShortage&) = delete;
  CDescriptorShortage& operator=(const CDescriptorShortage&) = delete;

  ~CDescriptorShortage() {
    for (const int taken : taken_) close(taken);
    setrlimit(RLIMIT_NOFILE, &saved_);
  }

 private:
  rlimit saved_{};
  std::vector<int> taken_;
};

TEST(ProtectedFilesTest, RefusesWhatItCannotTellForWantOfDescriptors) {
#if defined(HARBIX_CHECKS_TYPES_THROUGH_PIPES)
  GTEST_SKIP() << "the sanitizer needs descriptors of its own to check the exceptions it sees";
#endif
  // A card to the folder above the home, and a file deep in the home: the way up from it takes more
  // descriptors at once than the look at the path itself.
  const fs::path home = os::GetHomeDirectory();
  WriteHostFile(home / "cache/old/notes", "the program's own");
  WriteHostFile(DevicePath("My Documents/mine"), "the client's");
  fs::create_directory_symlink(home.parent_path(), DevicePath("Above"));
  const CString in_home =
      u"\\Above\\" + FromCodePage(home.filename().string()) + u"\\cache\\old\\notes";
  fs::create_hard_link(home / "cache/old/notes", DevicePath("My Documents/link"));

  const CPropertySet settings;
  ASSERT_TRUE(IsUseAllowed(settings, u"\\My Documents\\mine", EntryUse::Read));
  ASSERT_TRUE(IsUseAllowed(settings, u"\\My Documents\\mine", EntryUse::Change));
  constexpr int MOST_SPARE = 12;
  for (int spare = 0; spare <= MOST_SPARE; ++spare) {
    SCOPED_TRACE(spare);
    const CDescriptorShortage shortage(spare);
    for (const CStringView path : {CStringView(in_home), CStringView(u"\\My Documents\\link")}) {
      SCOPED_TRACE(ToCodePage(path));
      EXPECT_FALSE(IsUseAllowed(settings, path, EntryUse::Read));
      EXPECT_FALSE(IsUseAllowed(settings, path, EntryUse::Change));
    }
  }
  // With descriptors to spare, the client's own file is its again.
  EXPECT_TRUE(IsUseAllowed(settings, u"\\My Documents\\mine", EntryUse::Read));
  EXPECT_TRUE(IsUseAllowed(settings, u"\\My Documents\\mine", EntryUse::Change));
}

}  // namespace
}  // namespace harbix::test
