#include "tests/support/test_certificate.h"

#include <stdexcept>

#include <openssl/ec.h>
#include <openssl/pem.h>

#include "foundation/net/openssl_ptr.h"
#include "platform/core/bytes.h"
#include "tests/support/scratch_home.h"

namespace harbix::test {
namespace {

constexpr long VALIDITY_SECONDS = 24 * 3600;

template <typename Writer>
std::string ToPem(Writer write) {
  const BioPtr memory(BIO_new(BIO_s_mem()));
  if (write(memory.get()) != 1) throw std::runtime_error("cannot write PEM");
  char* text = nullptr;
  const auto size = static_cast<size_t>(BIO_get_mem_data(memory.get(), &text));
  return {text, size};
}

}  // namespace

Identity MakeIdentity(const std::string& name, const std::string& pass_phrase) {
  const KeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
  const CertificatePtr certificate(X509_new());
  X509* made = certificate.get();
  X509_NAME_add_entry_by_txt(X509_get_subject_name(made), "CN", MBSTRING_ASC, AsBytes(name).data(),
                             -1, -1, 0);
  X509_set_issuer_name(made, X509_get_subject_name(made));
  X509_gmtime_adj(X509_getm_notBefore(made), -VALIDITY_SECONDS);
  X509_gmtime_adj(X509_getm_notAfter(made), VALIDITY_SECONDS);
  X509_set_pubkey(made, key.get());
  X509_sign(made, key.get(), EVP_sha256());

  const EVP_CIPHER* cipher = pass_phrase.empty() ? nullptr : EVP_aes_128_cbc();
  return {ToPem([&](BIO* out) { return PEM_write_bio_X509(out, made); }), ToPem([&](BIO* out) {
            return PEM_write_bio_PrivateKey(out, key.get(), cipher, AsBytes(pass_phrase).data(),
                                            static_cast<int>(pass_phrase.size()), nullptr, nullptr);
          })};
}

Identity InstallServerIdentity(const std::string& trusted_certificates) {
  Identity identity = MakeIdentity();
  WriteHostFile(DevicePath("server.pem"),
                identity.certificate + trusted_certificates + identity.key);
  return identity;
}

}  // namespace harbix::test
