#pragma once

// The pieces that self-signed certificates, requests and signed certificates are all made of.
// A function that fails returns false or null.

#include <array>
#include <cstdint>
#include <functional>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include "app/certificates/cert_subject.h"
#include "foundation/net/openssl_ptr.h"

namespace harbix {

using RequestPtr = OpenSslPtr<X509_REQ, X509_REQ_free>;

/// How a field of `CertSubject` appears in a certificate's name.
struct NameEntry {
  int nid;
  std::string CertSubject::*field;
  size_t width;
};

/// In the order in which they are written.
inline constexpr std::array<NameEntry, 7> NAME_ENTRIES = {{
    {NID_countryName, &CertSubject::country, MAX_COUNTRY_TEXT},
    {NID_commonName, &CertSubject::common_name, MAX_SUBJECT_TEXT},
    {NID_stateOrProvinceName, &CertSubject::state_or_province, MAX_SUBJECT_TEXT},
    {NID_localityName, &CertSubject::locality, MAX_SUBJECT_TEXT},
    {NID_organizationName, &CertSubject::organization, MAX_SUBJECT_TEXT},
    {NID_organizationalUnitName, &CertSubject::organizational_unit, MAX_SUBJECT_TEXT},
    {NID_pkcs9_emailAddress, &CertSubject::email_address, MAX_SUBJECT_TEXT},
}};

/// The digest of every signature that we make.
const EVP_MD* GetSignatureDigest();

/// Called again and again while a key is being made, on the same thread; a window can use it to
/// stay painted.
using KeyProgress = std::function<void()>;

/// An RSA key with the public exponent 65537. This takes a noticeable moment.
KeyPtr GenerateKey(int bits, const KeyProgress& progress = {});

/// Appends an entry for each field of `subject` that is not empty.
bool AddNameEntries(X509_NAME* name, const CertSubject& subject);

/// A version 3 certificate, valid from now on, that still lacks its names, key and signature.
/// Fails when the validity would end after the year 9999.
CertificatePtr StartCertificate(int32_t serial, uint32_t days);

/// Appends an extension, given as in an OpenSSL configuration file. Without an `issuer` the
/// certificate is its own.
bool AddCertExtension(X509* certificate, int nid, const char* value, X509* issuer = nullptr);

}  // namespace harbix
