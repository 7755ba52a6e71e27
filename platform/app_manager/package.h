#pragma once

// A package is a host folder with a description and the files that it lists:
//
//     ; A comment.
//     [Files]
//     Harbix

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace harbix::os {

/// A package cannot be read or installed. `what()` is a sentence for the user.
class CPackageException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PackageFile {
  std::string name;
  std::vector<uint8_t> contents;
  bool executable = false;
};

using Package = std::vector<PackageFile>;

/// Reads every file that the description lists. Each must be a regular file, not a link, in the
/// description's own folder. Throws `CPackageException`.
Package LoadPackage(const std::filesystem::path& description);

}  // namespace harbix::os
