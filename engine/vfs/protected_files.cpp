#include "engine/vfs/protected_files.h"

#include <algorithm>
#include <array>

#include "engine/settings/setting_keys.h"
#include "foundation/net/pem_file.h"
#include "platform/core/entry_route.h"

namespace harbix {
namespace {

enum class Secrecy {
  Secret,
  PublicWithoutKey,  ///< A certificate: public, unless its key was put into the same file.
};

struct ServerFile {
  CStringView setting;
  Secrecy secrecy;
};

constexpr std::array SERVER_FILES = {
    ServerFile{setting::SSL_KEY_FILE, Secrecy::Secret},
    ServerFile{setting::PASSWORD_FILE, Secrecy::Secret},
    ServerFile{setting::SSL_CERT_FILE, Secrecy::PublicWithoutKey},
};

bool IsSecret(const ServerFile& file, CStringView path) {
  return file.secrecy == Secrecy::Secret || MayHoldPrivateKey(path);
}

/// Whether any of the server's files that the settings name makes `refuses` true.
bool IsAnyServerFile(const CPropertySet& settings,
                     const std::invocable<const ServerFile&, CStringView> auto& refuses) {
  return std::ranges::any_of(SERVER_FILES, [&](const ServerFile& file) {
    const CString path = settings.GetString(file.setting).value_or(CString());
    return !path.empty() && refuses(file, path);
  });
}

/// Only an existing file can be read, and its identity tells it apart under any name.
bool IsReadAllowed(const CPropertySet& settings, CStringView path) {
  const std::optional<os::FileId> entry = os::FindEntryId(path);
  return entry && !IsAnyServerFile(settings, [&](const ServerFile& file, CStringView file_path) {
           return os::FindEntryId(file_path) == entry && IsSecret(file, file_path);
         });
}

bool IsChangeAllowed(const CPropertySet& settings, CStringView path) {
  const std::optional<os::EntryPlace> place = os::FindPlace(path);
  return place && !IsAnyServerFile(settings, [&](const ServerFile&, CStringView file_path) {
           return os::CEntryRoute(file_path).PassesThrough(*place);
         });
}

}  // namespace

bool IsUseAllowed(const CPropertySet& settings, CStringView path, EntryUse use) {
  switch (use) {
    case EntryUse::Inspect:
      return true;
    case EntryUse::Read:
      return IsReadAllowed(settings, path);
    case EntryUse::Change:
      return IsChangeAllowed(settings, path);
  }
  return false;
}

}  // namespace harbix
