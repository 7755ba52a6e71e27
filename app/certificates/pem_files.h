#pragma once

// Certificates, requests and private keys in PEM files of the device.
//
// A write that fails returns false and leaves the files that were there as they were. A key is
// written in the traditional form, encrypted with triple DES, for its owner's eyes only; an empty
// pass phrase is refused. A read that fails returns null.

#include "app/certificates/x509_parts.h"
#include "foundation/net/pem_file.h"
#include "platform/core/text.h"

namespace harbix {

/// Where a private key is kept, and what unlocks it.
struct KeyFile {
  CStringView path;
  CStringView pass_phrase;
};

bool WriteCertificate(CStringView path, const X509* certificate);
bool WriteCertificateAndKey(CStringView path, const X509* certificate, const KeyFile& key_file,
                            const EVP_PKEY* key);
bool WriteRequestAndKey(CStringView path, const X509_REQ* request, const KeyFile& key_file,
                        const EVP_PKEY* key);

/// The first one of the file. Keys are read by `LoadPrivateKey`.
CertificatePtr ReadCertificate(CStringView path);
RequestPtr ReadRequest(CStringView path);

}  // namespace harbix
