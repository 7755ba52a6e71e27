#pragma once

#include <filesystem>

#include "platform/app_manager/package.h"

namespace harbix::os {

/// Puts the package's files into the program's folder on the device and returns that folder's host
/// path. Whatever else lies there stays, certificates and keys above all.
///
/// Every file is on the disk in full before the first one takes its name, and each then replaces
/// its predecessor in one step; a running program goes on with the old one. Throws
/// `CPackageException`.
std::filesystem::path InstallPackage(const Package& package);

}  // namespace harbix::os
