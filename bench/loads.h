#pragma once

#include <span>

#include "tests/support/server_process.h"

namespace harbix::bench {

/// A figure that must stay under a limit, or at least reach it, while the server carries many
/// sessions.
struct Load {
  const char* figure;
  const char* unit;
  double limit;
  double (*measure)(test::CServerProcess& server);  ///< Wants a server that nobody else uses.
  bool at_least = false;
};

std::span<const Load> GetLoads();
std::span<const Load> GetLinkedFileLoads();
std::span<const Load> GetFolderSearchLoads();

}  // namespace harbix::bench
