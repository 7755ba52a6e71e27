#pragma once

// Secrets that the program must get back: AES-GCM under the home's `secret.key`.

#include <filesystem>
#include <optional>

#include "platform/core/text.h"

namespace harbix::os {

/// The protected form, as printable text behind a fixed prefix. Makes the key on first use; nothing
/// when there is no key to be had.
std::optional<CString> ProtectSecret(CStringView secret);

bool IsProtectedSecret(CStringView stored);

/// The secret behind a stored value; a value without the prefix is its own secret. Nothing when the
/// value was tampered with or the key is not the one that protected it.
std::optional<CString> RevealSecret(CStringView stored);

/// The host file that holds the key, for messages.
std::filesystem::path GetSecretKeyFile();

}  // namespace harbix::os
