/*
 * Passes each path through the free function `MapPath`, not the finder's method of that name, and
 * returns the platform call's result unchanged.
 */
#include "engine/vfs/file_operations.h"

#include "foundation/util/map_path.h"
#include "platform/core/file_system.h"

namespace harbix {

bool DeleteFsFile(CStringView path) {
  return os::RemoveFile(MapPath(path));
}

bool RemoveFsDirectory(CStringView path) {
  return os::RemoveDirectory(MapPath(path));
}

bool CreateFsDirectory(CStringView path) {
  return os::MakeDirectory(MapPath(path));
}

bool MoveFsFile(CStringView source, CStringView target) {
  return os::MoveEntry(MapPath(source), MapPath(target));
}

}  // namespace harbix
