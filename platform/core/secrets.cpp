#include "platform/core/secrets.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "platform/core/hex.h"
#include "platform/core/home.h"
#include "platform/core/home_file.h"
#include "platform/core/host_io.h"

namespace harbix::os {
namespace {

constexpr const char* KEY_FILE = "secret.key";

/// Followed by the nonce, the encrypted text and the tag, in hexadecimal.
constexpr CStringView PREFIX = u"$aes-gcm$";
constexpr int KEY_SIZE = 32;
constexpr int NONCE_SIZE = 12;
constexpr int TAG_SIZE = 16;

using Key = std::array<uint8_t, KEY_SIZE>;
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

enum Direction : int { DECRYPT = 0, ENCRYPT = 1 };

/// A secret as it is stored: views of one block.
struct Envelope {
  explicit Envelope(MutableBytes block)
      : nonce(block.first(NONCE_SIZE)),
        text(block.subspan(NONCE_SIZE, block.size() - NONCE_SIZE - TAG_SIZE)),
        tag(block.last(TAG_SIZE)) {}

  MutableBytes nonce;
  MutableBytes text;
  MutableBytes tag;
};

std::optional<Key> LoadKey() {
  std::optional<std::string> stored;
  Attempt([&] { stored = ReadHomeFile(KEY_FILE); });
  if (!stored || stored->size() != KEY_SIZE) return std::nullopt;
  Key key{};
  std::ranges::copy(AsBytes(*stored), key.begin());
  return key;
}

/// A damaged key is left alone: its owner may yet restore it, and the secrets with it.
void MakeKeyIfMissing() {
  Attempt([] {
    const CDescriptor lock = LockHome();
    Key key{};
    if (!ReadHomeFile(KEY_FILE) && RAND_priv_bytes(key.data(), KEY_SIZE) == 1) {
      WriteHomeFile(KEY_FILE, key);
    }
  });
}

/// Turns the text in place. Encrypting writes the tag; decrypting fails unless the tag is right.
bool Transform(Direction direction, const Key& key, const Envelope& envelope) {
  const Cipher owner(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  EVP_CIPHER_CTX* cipher = owner.get();
  const auto exchange_tag = [&](int request) {
    return EVP_CIPHER_CTX_ctrl(cipher, request, TAG_SIZE, envelope.tag.data()) == 1;
  };
  uint8_t* text = envelope.text.data();
  int length = static_cast<int>(envelope.text.size());

  return cipher != nullptr &&
         EVP_CipherInit_ex2(cipher, EVP_aes_256_gcm(), key.data(), envelope.nonce.data(), direction,
                            nullptr) == 1 &&
         EVP_CipherUpdate(cipher, text, &length, text, length) == 1 &&
         (direction == ENCRYPT || exchange_tag(EVP_CTRL_AEAD_SET_TAG)) &&
         EVP_CipherFinal_ex(cipher, text + length, &length) == 1 &&
         (direction == DECRYPT || exchange_tag(EVP_CTRL_AEAD_GET_TAG));
}

}  // namespace

std::optional<CString> ProtectSecret(CStringView secret) {
  MakeKeyIfMissing();
  const auto key = LoadKey();
  if (!key) return std::nullopt;

  const std::string clear = ToCodePage(secret);
  std::vector<uint8_t> block(NONCE_SIZE + clear.size() + TAG_SIZE);
  const Envelope envelope(block);
  std::ranges::copy(AsBytes(clear), envelope.text.begin());
  if (RAND_bytes(envelope.nonce.data(), NONCE_SIZE) != 1) return std::nullopt;
  if (!Transform(ENCRYPT, *key, envelope)) return std::nullopt;
  return CString(PREFIX) + ToHex(block);
}

bool IsProtectedSecret(CStringView stored) {
  return stored.starts_with(PREFIX);
}

std::optional<CString> RevealSecret(CStringView stored) {
  if (!IsProtectedSecret(stored)) return CString(stored);

  auto block = FromHex(stored.substr(PREFIX.size()));
  const auto key = LoadKey();
  if (!key || !block || block->size() < NONCE_SIZE + TAG_SIZE) return std::nullopt;

  const Envelope envelope(*block);
  if (!Transform(DECRYPT, *key, envelope)) return std::nullopt;
  return FromCodePage(AsChars(envelope.text));
}

std::filesystem::path GetSecretKeyFile() {
  return GetHomeDirectory() / KEY_FILE;
}

}  // namespace harbix::os
