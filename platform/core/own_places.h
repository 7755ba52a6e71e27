#pragma once

// The places on the host that the program keeps for itself, beyond what the device shows: the home,
// which holds the registry, the secret key and the program's other files beside the device folder,
// and the program that runs. Each call looks at the host anew. Any thread; none of these throws.

#include <optional>

#include "platform/core/entry_route.h"

namespace harbix::os {

/// The home and the device folder in it, by identity.
struct HomeFolders {
  FileId home;
  std::optional<FileId> device;  ///< Nothing while it is missing.
};

/// Nothing when the home cannot be found.
std::optional<HomeFolders> FindHomeFolders();

/// The way to the home folder itself.
CEntryRoute RouteToHome();

/// The way to the program that runs, to the file that the next start would run.
CEntryRoute RouteToRunningProgram();

}  // namespace harbix::os
