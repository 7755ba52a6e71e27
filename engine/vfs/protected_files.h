#pragma once

// The server's own files: its TLS key and certificate, and the user file, wherever the settings put
// them. A share may well reach them, above all one whose root is the device's own "\". No client
// reads a secret through FTP or changes any of them, however the path to it is spelt.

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
/// is still free: the next start would read whatever came to stand there. The private key and the
/// user file may not be read either, nor the certificate when it holds a private key as well.
///
/// Reads the settings and the file system each time, and fails safe: a certificate that cannot be
/// read counts as holding a key. Any thread.
bool IsUseAllowed(const CPropertySet& settings, CStringView path, EntryUse use);

}  // namespace harbix
