// From a client's argument to a virtual path, and from there to the device's own.

#include "engine/session/harbix_connection.h"
#include "engine/vfs/share_points.h"
#include "foundation/util/path.h"

namespace harbix {

/// Absolute, free of "." and "..", and with a separator at its end.
CString CHarbixConnection::ResolvePath(CStringView argument) const {
  const CString path = WithDeviceSeparators(argument);
  return NormalisePath(path.starts_with(PATH_SEPARATOR) ? path : state_.directory + path);
}

/// The same without that last separator, which leaves nothing of the root.
CString CHarbixConnection::ResolveFilePath(CStringView argument) const {
  CString path = ResolvePath(argument);
  path.pop_back();
  return path;
}

bool CHarbixConnection::IsValidArgumentPath(CStringView argument) {
  return IsValidPath(WithDeviceSeparators(argument));
}

bool CHarbixConnection::IsFile(CStringView argument) const {
  return MakeFinder().IsVirtualFile(ResolveFilePath(argument));
}

bool CHarbixConnection::IsDirectory(CStringView argument) const {
  return MakeFinder().IsVirtualDirectory(ResolvePath(argument));
}

bool CHarbixConnection::NamesEntry(CStringView argument) const {
  return MakeFinder().NamesEntry(ResolveFilePath(argument));
}

std::optional<CString> CHarbixConnection::MapExistingFile(CStringView argument,
                                                          EntryUse use) const {
  return IsFile(argument) ? MapInsideShare(argument, use) : std::nullopt;
}

/// Nothing for the root and for the share points themselves, which no client may change, and
/// nothing when `use` would touch the server's own files.
std::optional<CString> CHarbixConnection::MapInsideShare(CStringView argument, EntryUse use) const {
  const CString path = ResolveFilePath(argument);
  if (IsSharePointRoot(path)) return std::nullopt;
  std::optional<CString> device_path = MakeFinder().MapPath(path);
  if (!device_path || !IsUseAllowed(GetSettings(), *device_path, use)) return std::nullopt;
  return device_path;
}

}  // namespace harbix
