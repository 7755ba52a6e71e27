/*
 * Makes an RSA key and a certificate signed with that same key, and can store the two as PEM
 * files. The in-memory step does not judge the subject; the file-writing one does so before it
 * starts. An empty pass phrase, by contrast, is noticed at the writing stage, after the key has
 * been made.
 */
#include "app/certificates/self_signed.h"

#include "app/certificates/pem_files.h"

namespace harbix {

std::optional<CertificateAndKey> MakeSelfSignedCertificate(const CertSubject& subject, int key_bits,
                                                           int32_t serial, uint32_t days,
                                                           const KeyProgress& progress) {
  // Started before the key, so that an impossible validity fails at once and not after the slow
  // search for primes.
  CertificatePtr certificate = StartCertificate(serial, days);
  if (!certificate) return std::nullopt;
  KeyPtr key = GenerateKey(key_bits, progress);
  if (!key) return std::nullopt;

  // This is the certificate's own name object, filled in place. It must have its entries before it
  // is copied to the issuer, or the two names would differ and the certificate would not be
  // self-issued. The signature comes last because it covers everything set before it.
  X509_NAME* name = X509_get_subject_name(certificate.get());
  const bool made = X509_set_pubkey(certificate.get(), key.get()) &&
                    AddNameEntries(name, subject) &&
                    X509_set_issuer_name(certificate.get(), name) &&
                    AddCertExtension(certificate.get(), NID_basic_constraints, "CA:TRUE") &&
                    X509_sign(certificate.get(), key.get(), GetSignatureDigest()) > 0;
  if (!made) return std::nullopt;
  return CertificateAndKey{std::move(certificate), std::move(key)};
}

bool CreateSelfSignedCertificate(CStringView certificate_path, CStringView key_path,
                                 CStringView pass_phrase, const CertSubject& subject,
                                 int32_t serial, int key_bits, uint32_t days,
                                 const KeyProgress& progress) {
  if (!IsValidSubject(subject)) return false;
  const auto made = MakeSelfSignedCertificate(subject, key_bits, serial, days, progress);
  return made && WriteCertificateAndKey(certificate_path, made->certificate.get(),
                                        {key_path, pass_phrase}, made->key.get());
}

}  // namespace harbix
