#include "engine/vfs/protected_files.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "engine/settings/setting_keys.h"
#include "foundation/net/pem_file.h"
#include "foundation/util/path.h"
#include "platform/core/entry_route.h"
#include "platform/core/exception.h"
#include "platform/core/home.h"
#include "platform/core/own_places.h"

namespace harbix {
namespace {

namespace fs = std::filesystem;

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
    const CString path = ResolveSettingPath(settings.GetString(file.setting).value_or(CString()));
    return !path.empty() && refuses(file, path);
  });
}

/// The nearest of the program's own folders that holds the entry at `place`, if any.
enum class Holder {
  None,
  Device,   ///< Below the device folder, which the home holds as well.
  Home,     ///< The registry, the secret key and whatever else the program keeps there.
  Program,  ///< The folder that the program is installed into.
};

Holder FindHolder(const os::EntryPlace& place, std::optional<os::FileId> program_folder) {
  const std::optional<os::HomeFolders> home = os::FindHomeFolders();
  if (!home) return Holder::Home;  // Without a home, nothing can be told apart.
  std::vector<os::FileId> folders = {home->home};
  if (home->device) folders.push_back(*home->device);
  if (program_folder) folders.push_back(*program_folder);

  const std::optional<os::FileId> holder = os::FindNearestHolder(place, folders);
  if (!holder) return Holder::None;
  if (holder == program_folder) return Holder::Program;
  return holder == home->home ? Holder::Home : Holder::Device;
}

/// Whether the file at `place` is one that the home holds, or with `installed_too` one of the
/// installed folder's, under another name. Only a file with more than one name can be, which
/// spares every other file the look.
bool IsOwnFileByAnotherName(const os::EntryPlace& place, bool installed_too) {
  if (!place.has_other_names) return false;
  return os::IsHomeFile(*place.entry) || (installed_too && os::IsInstalledFile(*place.entry));
}

/// Only an existing file can be read, and its identity tells it apart under any name.
bool IsReadAllowed(const CPropertySet& settings, CStringView path) {
  const std::optional<os::EntryPlace> place = os::FindPlace(path);
  if (!place || !place->entry || FindHolder(*place, std::nullopt) == Holder::Home) return false;
  if (os::IsLinkedHomeFile(*place->entry) || IsOwnFileByAnotherName(*place, false)) return false;
  return !IsAnyServerFile(settings, [&](const ServerFile& file, CStringView file_path) {
    return os::FindEntryId(file_path) == place->entry && IsSecret(file, file_path);
  });
}

/// Whether the change would reach the home, the installed program or the one that runs: the
/// next start would run, and read, whatever came to stand there. A file of the home or of the
/// installed folder is theirs under any other name as well, and the running program's name stays
/// taken even while no file stands there.
bool ChangesTheProgram(const os::EntryPlace& place) {
  const os::CEntryRoute program_folder(os::GetProgramFolder());
  const Holder holder = FindHolder(place, program_folder.GetEntry());
  return holder == Holder::Home || holder == Holder::Program ||
         program_folder.PassesThrough(place) || IsOwnFileByAnotherName(place, true) ||
         os::ChangesHostEntry(place, os::GetHomeDirectory()) ||
         os::ChangesHostEntry(place, os::GetRunningProgram()) ||
         std::ranges::any_of(os::FindLinkedHomeFiles(), [&](const fs::path& file) {
           return os::ChangesHostEntry(place, file);
         });
}

bool IsChangeAllowed(const CPropertySet& settings, CStringView path) {
  const std::optional<os::EntryPlace> place = os::FindPlace(path);
  return place && !ChangesTheProgram(*place) &&
         !IsAnyServerFile(settings, [&](const ServerFile&, CStringView file_path) {
           return os::CEntryRoute(file_path).PassesThrough(*place);
         });
}

}  // namespace

bool IsUseAllowed(const CPropertySet& settings, CStringView path, EntryUse use) {
  try {
    switch (use) {
      case EntryUse::Inspect:
        return true;
      case EntryUse::Read:
        return IsReadAllowed(settings, path);
      case EntryUse::Change:
        return IsChangeAllowed(settings, path);
    }
  } catch (const CFileException&) {
    // A look that failed, for want of descriptors say, leaves the answer unknown.
  }
  return false;
}

}  // namespace harbix
