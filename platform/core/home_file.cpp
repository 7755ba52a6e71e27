#include "platform/core/home_file.h"

#include <fcntl.h>
#include <sys/file.h>

#include <vector>

#include "platform/core/host_io.h"
#include "platform/core/location.h"
#include "platform/core/replacement.h"

namespace harbix::os {

std::optional<std::string> ReadHomeFile(const std::string& name) {
  const Location location = LocateInHome(name);
  if (!FindRegularFile(location)) return std::nullopt;

  const CDescriptor file = OpenAt(location, O_RDONLY);
  std::vector<uint8_t> contents(GetStatus(file).size);
  contents.resize(ReadFully(file.Get(), contents));
  return std::string(AsChars(contents));
}

void WriteHomeFile(const std::string& name, Bytes contents) {
  CReplacement(LocateInHome(name), contents, PRIVATE_FILE_MODE).Commit();
}

CDescriptor LockHome() {
  CDescriptor home = OpenFolderOf(LocateInHome("."));
  // Where the file system has no locks we go on without: each write is still atomic.
  while (flock(home.Get(), LOCK_EX) != 0 && errno == EINTR) continue;
  return home;
}

}  // namespace harbix::os
