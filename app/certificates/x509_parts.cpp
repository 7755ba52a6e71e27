/*
 * Supplies the shared steps for making keys, names, validity periods and extensions with OpenSSL.
 * A certificate begins in `StartCertificate`, and its callers then add the names, key and
 * extensions before signing. Names are written by walking `NAME_ENTRIES`, so that table fixes
 * their order.
 */
#include "app/certificates/x509_parts.h"

#include <algorithm>
#include <utility>

#include <openssl/err.h>
#include <openssl/rsa.h>
#include <openssl/x509v3.h>

#include "platform/core/bytes.h"
#include "platform/core/clock.h"

namespace harbix {
namespace {

constexpr int AT_THE_END = -1;

bool AddNameEntry(X509_NAME* name, int nid, std::string_view text) {
  const uint8_t* bytes = AsBytes(text).data();
  const int length = static_cast<int>(text.size());
  const auto add_as = [&](int type) {
    return X509_NAME_add_entry_by_NID(name, nid, type, bytes, length, AT_THE_END, 0) == 1;
  };
  // With `MBSTRING_UTF8` OpenSSL chooses the string type itself and applies its own limits for the
  // kind of entry.
  if (add_as(MBSTRING_UTF8)) return true;

  // OpenSSL picks no string type for some texts that our rules allow, such as a one-letter country
  // or an accent in an e-mail address. Told the type, it stores them.
  ERR_clear_error();
  // A country of "D" is stored as a PrintableString; an e-mail address with "é" is outside that
  // set and becomes a UTF8String.
  const bool printable = ASN1_PRINTABLE_type(bytes, length) == V_ASN1_PRINTABLESTRING;
  return add_as(printable ? V_ASN1_PRINTABLESTRING : V_ASN1_UTF8STRING);
}

/// OpenSSL's report on its search for primes.
int KeyGenCallback(EVP_PKEY_CTX* context) {
  const auto* progress = static_cast<const KeyProgress*>(EVP_PKEY_CTX_get_app_data(context));
  // Calling an empty `std::function` would throw, and the default `progress` is empty.
  if (*progress) (*progress)();
  return 1;  // Go on.
}

bool SetValidity(X509* certificate, uint32_t days) {
  // A larger count would turn negative in the cast below and put the end before the start. Both
  // dates use the same `now`, so 365 days give exactly 31536000 seconds.
  if (!std::in_range<int>(days)) return false;
  time_t now = CTime::Now().GetSeconds();
  return X509_time_adj_ex(X509_getm_notBefore(certificate), 0, 0, &now) &&
         X509_time_adj_ex(X509_getm_notAfter(certificate), static_cast<int>(days), 0, &now);
}

}  // namespace

const EVP_MD* GetSignatureDigest() {
  return EVP_sha256();
}

KeyPtr GenerateKey(int bits, const KeyProgress& progress) {
  if (bits <= 0) return nullptr;
  const OpenSslPtr<EVP_PKEY_CTX, EVP_PKEY_CTX_free> context(
      EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  if (!context || EVP_PKEY_keygen_init(context.get()) <= 0 ||
      EVP_PKEY_CTX_set_rsa_keygen_bits(context.get(), bits) <= 0) {
    return nullptr;
  }
  // The context keeps a bare pointer to the caller's `progress`. That is enough because the
  // generation ends within this call. The cast is needed for the `void*` parameter; the callback
  // reads it as const again.
  EVP_PKEY_CTX_set_app_data(context.get(), const_cast<KeyProgress*>(&progress));
  EVP_PKEY_CTX_set_cb(context.get(), KeyGenCallback);
  // Starting from null makes OpenSSL allocate the key, which `KeyPtr` then owns.
  EVP_PKEY* key = nullptr;
  if (EVP_PKEY_keygen(context.get(), &key) <= 0) return nullptr;
  return KeyPtr(key);
}

bool AddNameEntries(X509_NAME* name, const CertSubject& subject) {
  // Stops at the first entry that fails, leaving earlier ones in the name, so the caller should
  // drop the whole object on failure.
  return std::ranges::all_of(NAME_ENTRIES, [&](const NameEntry& entry) {
    const std::string& text = subject.*entry.field;
    return text.empty() || AddNameEntry(name, entry.nid, text);
  });
}

CertificatePtr StartCertificate(int32_t serial, uint32_t days) {
  CertificatePtr certificate(X509_new());
  // Extensions are allowed from version 3 on, and `AddCertExtension` relies on that.
  const bool started = certificate && X509_set_version(certificate.get(), X509_VERSION_3) &&
                       ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial) &&
                       SetValidity(certificate.get(), days);
  return started ? std::move(certificate) : nullptr;
}

bool AddCertExtension(X509* certificate, int nid, const char* value, X509* issuer) {
  X509V3_CTX context{};
  // The context tells OpenSSL which certificates are issuer and subject, for extensions derived
  // from them. `X509_add_ext` copies its argument, so `extension` is still freed here.
  X509V3_set_ctx(&context, issuer ? issuer : certificate, certificate, nullptr, nullptr, 0);
  const OpenSslPtr<X509_EXTENSION, X509_EXTENSION_free> extension(
      X509V3_EXT_conf_nid(nullptr, &context, nid, value));
  return extension && X509_add_ext(certificate, extension.get(), AT_THE_END);
}

}  // namespace harbix
