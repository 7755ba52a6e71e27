/*
 * Builds a PKCS#10 request around a freshly generated RSA key and, if asked, stores both as PEM
 * files. The pair is complete in memory before the writing starts, so a failed generation or
 * signature never reaches the files.
 */
#include "app/certificates/cert_request.h"

#include "app/certificates/pem_files.h"

namespace harbix {

std::optional<RequestAndKey> MakeCertificateRequest(const CertSubject& subject, int key_bits) {
  RequestPtr request(X509_REQ_new());
  KeyPtr key = GenerateKey(key_bits);
  // The order matters: the signature covers the public key and the name, so it comes last.
  // `X509_REQ_sign` returns the signature's length, and zero means failure. The subject name is
  // the request's own object, filled in place.
  const bool made = request && key && X509_REQ_set_pubkey(request.get(), key.get()) &&
                    AddNameEntries(X509_REQ_get_subject_name(request.get()), subject) &&
                    X509_REQ_sign(request.get(), key.get(), GetSignatureDigest()) > 0;
  if (!made) return std::nullopt;
  return RequestAndKey{std::move(request), std::move(key)};
}

bool CreateCertificateRequest(CStringView request_path, CStringView key_path,
                              CStringView pass_phrase, const CertSubject& subject, int key_bits) {
  const auto made = MakeCertificateRequest(subject, key_bits);
  return made && WriteRequestAndKey(request_path, made->request.get(), {key_path, pass_phrase},
                                    made->key.get());
}

}  // namespace harbix
