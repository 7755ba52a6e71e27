#pragma once

// Certificates and keys in PEM files. The paths are the device's, which the TLS library cannot open
// by itself, and are read as path settings are (see `ResolveSettingPath`).

#include <vector>

#include "foundation/net/openssl_ptr.h"
#include "platform/core/text.h"

namespace harbix {

/// The file's contents as the library reads them. Null when it cannot be read or is absurdly large.
BioPtr OpenPemFile(CStringView path);

/// Every certificate of the file, in order. None when the file is missing or one is damaged.
std::vector<CertificatePtr> LoadCertificates(CStringView path);

/// Null when there is no key or the pass phrase is wrong. Never asks at the terminal.
KeyPtr LoadPrivateKey(CStringView path, CStringView pass_phrase);

/// Whether a private key may be in the file, in any of its PEM forms, even one that is damaged or
/// locked with a pass phrase. Only a file that can be read and has none gives false.
bool MayHoldPrivateKey(CStringView path);

}  // namespace harbix
