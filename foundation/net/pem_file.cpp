#include "foundation/net/pem_file.h"

#include <algorithm>
#include <array>
#include <string_view>

#include <openssl/err.h>
#include <openssl/pem.h>

#include "foundation/util/file_ex.h"
#include "foundation/util/path.h"
#include "platform/core/exception.h"

namespace harbix {
namespace {

constexpr size_t MAX_PEM_FILE_SIZE = 4 << 20;

/// How every PEM label of a private key ends: "PRIVATE KEY", "RSA PRIVATE KEY", "ENCRYPTED ...".
constexpr std::string_view PRIVATE_KEY_LABEL_END = "PRIVATE KEY-----";

int PassPhraseCallback(char* buffer, int size, int /*writing*/, void* pass_phrase) {
  const auto& text = *static_cast<const std::string*>(pass_phrase);
  return static_cast<int>(text.copy(buffer, static_cast<size_t>(size)));
}

}  // namespace

BioPtr OpenPemFile(CStringView path) {
  CFileEx file;
  BioPtr contents(BIO_new(BIO_s_mem()));
  if (!contents || !file.Open(ResolveSettingPath(path), {.sharing = Sharing::ReadWrite}))
    return nullptr;
  BIO_set_mem_eof_return(contents.get(), 0);
  try {
    std::array<uint8_t, 4096> block;
    while (const auto count = static_cast<int>(file.Read(block))) {
      if (BIO_write(contents.get(), block.data(), count) != count) return nullptr;
      if (BIO_ctrl_pending(contents.get()) > MAX_PEM_FILE_SIZE) return nullptr;
    }
  } catch (const CFileException&) {
    return nullptr;
  }
  return contents;
}

std::vector<CertificatePtr> LoadCertificates(CStringView path) {
  const BioPtr file = OpenPemFile(path);
  if (!file) return {};

  std::string no_pass_phrase;
  std::vector<CertificatePtr> certificates;
  while (X509* next =
             PEM_read_bio_X509_AUX(file.get(), nullptr, PassPhraseCallback, &no_pass_phrase)) {
    certificates.emplace_back(next);
  }
  if (ERR_GET_REASON(ERR_peek_last_error()) != PEM_R_NO_START_LINE) certificates.clear();
  ERR_clear_error();
  return certificates;
}

KeyPtr LoadPrivateKey(CStringView path, CStringView pass_phrase) {
  const BioPtr file = OpenPemFile(path);
  if (!file) return nullptr;

  std::string secret = ToCodePage(pass_phrase);
  KeyPtr key(PEM_read_bio_PrivateKey(file.get(), nullptr, PassPhraseCallback, &secret));
  OPENSSL_cleanse(secret.data(), secret.size());
  ERR_clear_error();
  return key;
}

bool MayHoldPrivateKey(CStringView path) {
  const BioPtr file = OpenPemFile(path);
  char* data = nullptr;
  const long size = file ? BIO_get_mem_data(file.get(), &data) : 0;
  if (size <= 0) return file == nullptr;
  return std::string_view(data, static_cast<size_t>(size)).find(PRIVATE_KEY_LABEL_END) !=
         std::string_view::npos;
}

}  // namespace harbix
