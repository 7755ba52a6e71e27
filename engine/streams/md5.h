#pragma once

// MD5 digests, for clients that want to check a transfer. A failure of the cryptographic library
// throws `CMemoryException`, so that no wrong digest is ever shown.

#include <array>
#include <cstdint>
#include <memory>

#include <openssl/evp.h>

#include "platform/core/bytes.h"
#include "platform/core/text.h"

namespace harbix {

inline constexpr size_t MD5_DIGEST_SIZE = 16;

/// One thread at a time.
struct Md5Context {
  /// Null except between `Md5Init` and `Md5Final`.
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> state{nullptr, EVP_MD_CTX_free};
  std::array<uint8_t, MD5_DIGEST_SIZE> digest{};
};

/// Starts a new message and zeroes the digest.
void Md5Init(Md5Context& context);

/// Starts a message first if none is under way.
void Md5Update(Md5Context& context, Bytes data);

/// Ends the message. The digest then stays until the next one starts, also if this is called again.
void Md5Final(Md5Context& context);

/// The digest as 32 lower-case digits.
CString Md5ToHex(const Md5Context& context);

}  // namespace harbix
