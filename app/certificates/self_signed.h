#pragma once

// The server's own certificate. The key is generated on the calling thread.

#include <optional>

#include "app/certificates/x509_parts.h"
#include "platform/core/text.h"

namespace harbix {

/// The TLS library refuses to serve with less.
constexpr int DEFAULT_KEY_BITS = 2048;

struct CertificateAndKey {
  CertificatePtr certificate;
  KeyPtr key;
};

/// A new key and a certificate that it signed for itself, in memory.
std::optional<CertificateAndKey> MakeSelfSignedCertificate(const CertSubject& subject, int key_bits,
                                                           int32_t serial, uint32_t days,
                                                           const KeyProgress& progress = {});

/// Makes the pair and writes it to two device files, replacing what is there. On failure, which
/// includes a subject that breaks the rules and an empty pass phrase, neither file changes.
bool CreateSelfSignedCertificate(CStringView certificate_path, CStringView key_path,
                                 CStringView pass_phrase, const CertSubject& subject,
                                 int32_t serial, int key_bits, uint32_t days,
                                 const KeyProgress& progress = {});

}  // namespace harbix
