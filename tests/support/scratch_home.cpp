#include "tests/support/scratch_home.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/core/clock.h"
#include "platform/core/home.h"

namespace harbix::test {
namespace {

namespace fs = std::filesystem;

fs::path scratch_root;

/// Tests leave read-only folders behind, and only root could empty those.
void MakeRemovable(const fs::path& folder) {
  std::error_code ignored;
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (const auto& entry : fs::directory_iterator(folder, ignored)) {
    if (!entry.is_symlink() && entry.is_directory()) MakeRemovable(entry.path());
  }
}

class CScratchHomes : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo& /*test*/) override { home_.emplace(); }

  void OnTestEnd(const testing::TestInfo& /*test*/) override {
    os::ResetClock();
    home_.reset();
  }

  std::optional<CScratchHome> home_;
};

}  // namespace

CScratchHome::CScratchHome() {
  std::string pattern = fs::temp_directory_path() / "harbix-test-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), pattern);
  }
  scratch_root = pattern;
  fs::create_directory(ScratchPath());
  setenv("HARBIX_HOME", (scratch_root / "home").c_str(), 1);
}

CScratchHome::~CScratchHome() {
  MakeRemovable(scratch_root);
  fs::remove_all(scratch_root);
}

void GiveEachTestAScratchHome() {
  testing::UnitTest::GetInstance()->listeners().Append(new CScratchHomes);
}

fs::path ScratchPath(std::string_view name) {
  return name.empty() ? scratch_root / "host" : scratch_root / "host" / name;
}

fs::path DevicePath(std::string_view name) {
  return name.empty() ? scratch_root / "home/device" : scratch_root / "home/device" / name;
}

fs::path RegistryPath() {
  return os::GetHomeDirectory() / "registry.ini";
}

void WriteHostFile(const fs::path& path, std::string_view contents) {
  fs::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary);
  file << contents << std::flush;
  EXPECT_TRUE(file) << "cannot write " << path;
}

std::string ReadHostFile(const fs::path& path) {
  const std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file) << "cannot read " << path;
  std::ostringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

std::string RandomBytes(size_t count, uint32_t seed) {
  std::mt19937_64 generator(seed);
  std::string bytes(count, '\0');
  for (size_t i = 0; i < count; i += sizeof(uint64_t)) {
    const uint64_t word = generator();
    std::memcpy(&bytes[i], &word, std::min(sizeof word, count - i));
  }
  return bytes;
}

}  // namespace harbix::test
