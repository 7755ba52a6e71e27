#pragma once

// Every test runs in a home of its own, with the real time, and leaves nothing behind.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace harbix::test {

/// A fresh folder that `$HARBIX_HOME` names, removed with the object. One at a time.
class CScratchHome {
 public:
  CScratchHome();
  CScratchHome(const CScratchHome&) = delete;
  CScratchHome& operator=(const CScratchHome&) = delete;
  ~CScratchHome();
};

/// For `main`: from now on `$HARBIX_HOME` names a fresh folder during each test.
void GiveEachTestAScratchHome();

/// A host folder for the running test, outside its home.
std::filesystem::path ScratchPath(std::string_view name = {});

/// The host path of something on the device, such as `DevicePath("My Documents/a.txt")`.
std::filesystem::path DevicePath(std::string_view name = {});

/// The host path of the home's registry file.
std::filesystem::path RegistryPath();

/// Writes a host file, making its folders first.
void WriteHostFile(const std::filesystem::path& path, std::string_view contents);

/// Fails the test when the file cannot be read.
std::string ReadHostFile(const std::filesystem::path& path);

/// Incompressible bytes; the same ones for the same seed.
std::string RandomBytes(size_t count, uint32_t seed = 1);

}  // namespace harbix::test
