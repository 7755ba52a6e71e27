#include "platform/app_manager/installation.h"

#include <sys/stat.h>

#include <list>

#include <fmt/format.h>

#include "platform/core/exception.h"
#include "platform/core/home.h"
#include "platform/core/location.h"
#include "platform/core/replacement.h"

namespace harbix::os {
namespace {

constexpr mode_t PUBLIC_PROGRAM_MODE = PUBLIC_FILE_MODE | S_IXUSR | S_IXGRP | S_IXOTH;

/// The owner's certificates and keys share the folder with the program.
bool IsCertificateOrKey(std::string_view name) {
  return name.ends_with(".crt") || name.ends_with(".key");
}

[[noreturn]] void Refuse(const PackageFile& file, std::string_view reason) {
  throw CPackageException(fmt::format("Cannot install \"{}\": {}.", file.name, reason));
}

/// Runs one step of a file's installation and puts its failure into words.
void RunStep(const PackageFile& file, const std::invocable auto& step) {
  try {
    step();
  } catch (const CFileException& failure) {
    Refuse(file, failure.code().message());
  }
}

}  // namespace

std::filesystem::path InstallPackage(const Package& package) {
  const CString folder = GetProgramFolder();

  std::list<CReplacement> staged;
  for (const PackageFile& file : package) {
    if (IsCertificateOrKey(file.name)) Refuse(file, "a package may not hold certificates or keys");
    RunStep(file, [&] {
      staged.emplace_back(Locate(folder + FromCodePage(file.name)), file.contents,
                          file.executable ? PUBLIC_PROGRAM_MODE : PUBLIC_FILE_MODE);
    });
  }
  for (const PackageFile& file : package) {
    RunStep(file, [&] { staged.front().Commit(); });
    staged.pop_front();
  }
  return GetHostPath(folder);
}

}  // namespace harbix::os
