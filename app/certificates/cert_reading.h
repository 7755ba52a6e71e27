#pragma once

// What a certificate says about itself. The server itself has no need of this.
//
// Each function gives nothing for a null certificate or name.

#include <optional>

#include <openssl/types.h>

#include "app/certificates/cert_subject.h"
#include "platform/core/clock.h"

namespace harbix {

/// `subject` with the fields replaced for which `name` has an entry, each cut to the field's
/// width. Nothing for a name without entries.
std::optional<CertSubject> ReadNameEntries(const X509_NAME* name, CertSubject subject = {});

std::optional<CertSubject> GetIssuerFields(const X509* certificate, CertSubject subject = {});
std::optional<CertSubject> GetSubjectFields(const X509* certificate, CertSubject subject = {});

/// The moment at which the certificate expires. Nothing when its date is malformed.
std::optional<CTime> ParseNotAfter(const X509* certificate);

}  // namespace harbix
