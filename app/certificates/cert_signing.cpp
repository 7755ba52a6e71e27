/*
 * Issues a certificate from a request file with the key of an authority. The request is read and
 * checked first, then the authority's certificate and key; after that a new certificate is
 * started, filled, signed and written. Each stage ends the work on failure, and the output path is
 * not touched before the last one.
 */
#include "app/certificates/cert_signing.h"

#include "app/certificates/pem_files.h"

namespace harbix {
namespace {

// Frees the list together with its elements, in the one-argument form that `OpenSslPtr` is given
// as its deleter.
void FreeExtensions(X509_EXTENSIONS* extensions) {
  sk_X509_EXTENSION_pop_free(extensions, X509_EXTENSION_free);
}

bool IsSoundRequest(X509_REQ* request) {
  // The key still belongs to the request and must not be freed here. The comparison with 1 matters
  // because `X509_REQ_verify` can return a negative number for an error, which would count as
  // true.
  EVP_PKEY* key = X509_REQ_get0_pubkey(request);
  return key && X509_REQ_verify(request, key) == 1 && X509_REQ_get_subject_name(request);
}

bool CanSignFor(const X509* authority, const EVP_PKEY* key) {
  return (EVP_PKEY_is_a(key, "RSA") || EVP_PKEY_is_a(key, "DSA")) &&
         X509_check_private_key(authority, key) == 1;
}

/// Every other extension that the request asks for is ignored.
bool CopyAlternativeNames(X509* certificate, X509_REQ* request) {
  const OpenSslPtr<X509_EXTENSIONS, FreeExtensions> extensions(X509_REQ_get_extensions(request));
  // A request without extensions gives a null list, for which the search returns -1, just as when
  // the names are absent; both count as success. `X509_add_ext` stores a copy, so the list can be
  // freed on return.
  const int index = X509v3_get_ext_by_NID(extensions.get(), NID_subject_alt_name, -1);
  return index < 0 || X509_add_ext(certificate, X509v3_get_ext(extensions.get(), index), -1);
}

bool FillFromRequest(X509* certificate, X509_REQ* request, X509* authority) {
  return X509_set_subject_name(certificate, X509_REQ_get_subject_name(request)) &&
         X509_set_issuer_name(certificate, X509_get_subject_name(authority)) &&
         X509_set_pubkey(certificate, X509_REQ_get0_pubkey(request)) &&
         AddCertExtension(certificate, NID_basic_constraints, "CA:FALSE", authority) &&
         CopyAlternativeNames(certificate, request);
}

}  // namespace

bool SignCertificateRequest(CStringView certificate_path, CStringView request_path,
                            CStringView authority_certificate_path, CStringView authority_key_path,
                            CStringView authority_pass_phrase, int32_t serial, uint32_t days) {
  const RequestPtr request = ReadRequest(request_path);
  if (!request || !IsSoundRequest(request.get())) return false;

  const CertificatePtr authority = ReadCertificate(authority_certificate_path);
  const KeyPtr key = LoadPrivateKey(authority_key_path, authority_pass_phrase);
  if (!authority || !key || !CanSignFor(authority.get(), key.get())) return false;

  const CertificatePtr certificate = StartCertificate(serial, days);
  // Signing follows the filling because the signature covers all of those fields.
  return certificate && FillFromRequest(certificate.get(), request.get(), authority.get()) &&
         X509_sign(certificate.get(), key.get(), GetSignatureDigest()) > 0 &&
         WriteCertificate(certificate_path, certificate.get());
}

}  // namespace harbix
