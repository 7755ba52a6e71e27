#pragma once

// Asking an authority for a certificate. The server itself has no need of this.

#include <optional>

#include "app/certificates/x509_parts.h"
#include "platform/core/text.h"

namespace harbix {

struct RequestAndKey {
  RequestPtr request;
  KeyPtr key;
};

/// A new key and a request signed with it, in memory.
std::optional<RequestAndKey> MakeCertificateRequest(const CertSubject& subject, int key_bits);

/// Makes the pair and writes it to two device files; on failure neither changes. Judging the
/// subject is left to the authority.
bool CreateCertificateRequest(CStringView request_path, CStringView key_path,
                              CStringView pass_phrase, const CertSubject& subject, int key_bits);

}  // namespace harbix
