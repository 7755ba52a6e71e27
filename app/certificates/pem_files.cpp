/*
 * Moves certificates, requests and private keys between OpenSSL objects and PEM files. Writing
 * goes through memory: `Encode` produces the PEM text, which is then handed to a `CStagedFile` and
 * committed. Files that come with a key share `WriteWithKey`, which prepares both texts before it
 * opens either file. File exceptions raised while writing are turned into a false result.
 */
#include "app/certificates/pem_files.h"

#include <optional>

#include <openssl/pem.h>

#include "platform/core/exception.h"
#include "platform/core/staged_file.h"

namespace harbix {
namespace {

/// What a PEM writer of OpenSSL makes of `args`.
std::optional<std::string> Encode(auto write_pem, auto... args) {
  const BioPtr memory(BIO_new(BIO_s_mem()));
  if (!memory || !write_pem(memory.get(), args...)) return std::nullopt;
  char* text = nullptr;
  const long length = BIO_get_mem_data(memory.get(), &text);
  // The text still belongs to the memory BIO, which is freed on return, so it has to be copied.
  return std::string(text, length);
}

std::optional<std::string> EncodeKey(const EVP_PKEY* key, CStringView pass_phrase) {
  if (pass_phrase.empty()) return std::nullopt;
  std::string phrase = ToCodePage(pass_phrase);
  // With no callback given, OpenSSL takes the last argument as a null-terminated pass phrase. It
  // must be non-const, hence the local copy in `phrase`, which lives until the encoding is done.
  return Encode(PEM_write_bio_PrivateKey_traditional, key, EVP_des_ede3_cbc(), nullptr, 0, nullptr,
                phrase.data());
}

bool WriteWithKey(CStringView path, const std::optional<std::string>& pem, const KeyFile& key_file,
                  const EVP_PKEY* key) {
  const std::optional<std::string> key_pem = EncodeKey(key, key_file.pass_phrase);
  if (!pem || !key_pem) return false;
  try {
    // Both files are staged before the first `Commit`, so an exception while staging the second
    // leaves neither committed. The key is the one that only its owner may read.
    CStagedFile staged(path, AsBytes(*pem), Visibility::Everyone);
    CStagedFile staged_key(key_file.path, AsBytes(*key_pem), Visibility::OwnerOnly);
    staged_key.Commit();
    staged.Commit();
    return true;
  } catch (const CFileException&) {
    return false;
  }
}

}  // namespace

bool WriteCertificate(CStringView path, const X509* certificate) {
  const std::optional<std::string> pem = Encode(PEM_write_bio_X509, certificate);
  if (!pem) return false;
  try {
    CStagedFile(path, AsBytes(*pem), Visibility::Everyone).Commit();
    return true;
  } catch (const CFileException&) {
    return false;
  }
}

bool WriteCertificateAndKey(CStringView path, const X509* certificate, const KeyFile& key_file,
                            const EVP_PKEY* key) {
  // A failed encoding arrives as an empty optional, which `WriteWithKey` checks along with the
  // key's.
  return WriteWithKey(path, Encode(PEM_write_bio_X509, certificate), key_file, key);
}

bool WriteRequestAndKey(CStringView path, const X509_REQ* request, const KeyFile& key_file,
                        const EVP_PKEY* key) {
  // This writer uses the header "NEW CERTIFICATE REQUEST". `PEM_read_bio_X509_REQ`, used by
  // `ReadRequest`, accepts that form as well as the one without "NEW".
  return WriteWithKey(path, Encode(PEM_write_bio_X509_REQ_NEW, request), key_file, key);
}

CertificatePtr ReadCertificate(CStringView path) {
  std::vector<CertificatePtr> certificates = LoadCertificates(path);
  // The first certificate is moved out; the others are freed with the vector.
  return certificates.empty() ? nullptr : std::move(certificates.front());
}

RequestPtr ReadRequest(CStringView path) {
  const BioPtr file = OpenPemFile(path);
  char no_pass_phrase[] = "";  // Without one, OpenSSL might ask on the terminal.
  return RequestPtr(file ? PEM_read_bio_X509_REQ(file.get(), nullptr, nullptr, no_pass_phrase)
                         : nullptr);
}

}  // namespace harbix
