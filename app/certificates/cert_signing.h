#pragma once

// Acting as a certificate authority. The server itself has no need of this.

#include <cstdint>

#include "platform/core/text.h"

namespace harbix {

/// Issues the certificate that a request asks for, with its subject, key and alternative names.
/// The request's own signature must be good, and the authority's key must be an RSA or DSA key
/// that belongs to its certificate. All paths are the device's; on failure no file changes.
bool SignCertificateRequest(CStringView certificate_path, CStringView request_path,
                            CStringView authority_certificate_path, CStringView authority_key_path,
                            CStringView authority_pass_phrase, int32_t serial, uint32_t days);

}  // namespace harbix
