#include "app/certificates/pem_files.h"

#include <optional>

#include <openssl/pem.h>

#include "platform/core/exception.h"
#include "platform/core/file.h"
#include "platform/core/staged_file.h"

namespace harbix {
namespace {

using BioPtr = OpenSslPtr<BIO, BIO_free>;

constexpr size_t READ_CHUNK_SIZE = 4096;

/// What a PEM writer of OpenSSL makes of `args`.
std::optional<std::string> Encode(auto write_pem, auto... args) {
  const BioPtr memory(BIO_new(BIO_s_mem()));
  if (!memory || !write_pem(memory.get(), args...)) return std::nullopt;
  char* text = nullptr;
  const long length = BIO_get_mem_data(memory.get(), &text);
  return std::string(text, length);
}

std::optional<std::string> EncodeKey(const EVP_PKEY* key, CStringView pass_phrase) {
  if (pass_phrase.empty()) return std::nullopt;
  std::string phrase = ToCodePage(pass_phrase);
  return Encode(PEM_write_bio_PrivateKey_traditional, key, EVP_des_ede3_cbc(), nullptr, 0, nullptr,
                phrase.data());
}

bool WriteWithKey(CStringView path, const std::optional<std::string>& pem, const KeyFile& key_file,
                  const EVP_PKEY* key) {
  const std::optional<std::string> key_pem = EncodeKey(key, key_file.pass_phrase);
  if (!pem || !key_pem) return false;
  try {
    CStagedFile staged(path, AsBytes(*pem), Visibility::Everyone);
    CStagedFile staged_key(key_file.path, AsBytes(*key_pem), Visibility::OwnerOnly);
    staged_key.Commit();
    staged.Commit();
    return true;
  } catch (const CFileException&) {
    return false;
  }
}

BioPtr ReadIntoMemory(CStringView path) {
  BioPtr memory(BIO_new(BIO_s_mem()));
  CFile file;
  if (!memory || !file.Open(path, {.sharing = Sharing::Read})) return nullptr;
  try {
    std::array<uint8_t, READ_CHUNK_SIZE> chunk{};
    while (const size_t count = file.Read(chunk)) {
      if (BIO_write(memory.get(), chunk.data(), static_cast<int>(count)) <= 0) return nullptr;
    }
    return memory;
  } catch (const CFileException&) {
    return nullptr;
  }
}

/// The pass phrase is never null, or OpenSSL would ask for one on the terminal.
template <typename Ptr>
Ptr Decode(auto read_pem, CStringView path, CStringView pass_phrase = {}) {
  const BioPtr memory = ReadIntoMemory(path);
  if (!memory) return nullptr;
  std::string phrase = ToCodePage(pass_phrase);
  return Ptr(read_pem(memory.get(), nullptr, nullptr, phrase.data()));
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
  return WriteWithKey(path, Encode(PEM_write_bio_X509, certificate), key_file, key);
}

bool WriteRequestAndKey(CStringView path, const X509_REQ* request, const KeyFile& key_file,
                        const EVP_PKEY* key) {
  return WriteWithKey(path, Encode(PEM_write_bio_X509_REQ_NEW, request), key_file, key);
}

CertificatePtr ReadCertificate(CStringView path) {
  return Decode<CertificatePtr>(PEM_read_bio_X509, path);
}

RequestPtr ReadRequest(CStringView path) {
  return Decode<RequestPtr>(PEM_read_bio_X509_REQ, path);
}

KeyPtr ReadPrivateKey(const KeyFile& key_file) {
  return Decode<KeyPtr>(PEM_read_bio_PrivateKey, key_file.path, key_file.pass_phrase);
}

}  // namespace harbix
