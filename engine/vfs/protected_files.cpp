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

/// Secrets first: a file that two settings name is judged by the first of them.
constexpr std::array SERVER_FILES = {
    ServerFile{setting::SSL_KEY_FILE, Secrecy::Secret},
    ServerFile{setting::PASSWORD_FILE, Secrecy::Secret},
    ServerFile{setting::SSL_CERT_FILE, Secrecy::PublicWithoutKey},
};

bool IsSecret(const ServerFile& file, CStringView path) {
  return file.secrecy == Secrecy::Secret || MayHoldPrivateKey(path);
}

}  // namespace

bool IsUseAllowed(const CPropertySet& settings, CStringView path, EntryUse use) {
  if (use == EntryUse::Inspect) return true;
  // Only an existing file can be read, and its identity tells it apart under any name.
  const bool reading = use == EntryUse::Read;
  const std::optional<os::EntryPlace> place = reading ? std::nullopt : os::FindPlace(path);
  const std::optional<os::FileId> file = reading ? os::FindEntryId(path) : std::nullopt;
  if (!place && !file) return false;  // The command could not find it either.

  CStringList judged;
  for (const ServerFile& server_file : SERVER_FILES) {
    CString server_path = settings.GetString(server_file.setting).value_or(CString());
    if (server_path.empty() || std::ranges::find(judged, server_path) != judged.end()) continue;

    const bool refused =
        reading ? file == os::FindEntryId(server_path) && IsSecret(server_file, server_path)
                : os::CEntryRoute(server_path).PassesThrough(*place);
    if (refused) return false;
    judged.push_back(std::move(server_path));
  }
  return true;
}

}  // namespace harbix
