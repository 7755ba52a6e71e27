#pragma once

// The server's own files: its TLS key and certificate and the user file, wherever the settings put
// them; the files that the program keeps in its home beside the device folder; the folder that the
// program is installed into, and the program that runs. A share may well reach them, above all one
// whose root is the device's own "\" or a storage card that leads to the home. No client reads a
// secret through FTP or changes any of them, however the path to it is spelt.

#include "foundation/settings/property_set.h"
#include "platform/core/text.h"

namespace harbix {

/// What a command does with an entry of the device.
enum class EntryUse {
  Inspect,  ///< Tells of its size or times.
  Read,     ///< Hands its contents out, or a digest of them.
  Change,   ///< Writes, makes, renames or removes it.
};

/// Whether `use` of the entry at the device path `path` leaves the server's own files alone.
///
/// Nothing may change one of them, nor a folder on the way to one, nor take a name on the way that
/// is still free: the next start would read whatever came to stand there. Nothing may be made in
/// the home or in the installed program's folder either. The private key, the user file and the
/// home's files may not be read, nor the certificate when it holds a private key as well; the
/// installed program and the rest of its folder may. A path setting names its file as
/// `ResolveSettingPath` reads it.
///
/// Reads the settings and the file system each time, and fails safe: a certificate that cannot be
/// read counts as holding a key, and a use is refused whenever a look on the way fails for another
/// reason than a missing entry. Any thread.
bool IsUseAllowed(const CPropertySet& settings, CStringView path, EntryUse use);

}  // namespace harbix
