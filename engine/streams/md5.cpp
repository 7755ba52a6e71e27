/*
 * Computes MD5 digests through OpenSSL, from data given in pieces; the library's state lives in
 * the context from the start of a message to its end.
 */
#include "engine/streams/md5.h"

#include "platform/core/exception.h"
#include "platform/core/hex.h"

namespace harbix {
namespace {

void Require(bool success) {
  if (!success) throw CMemoryException();
}

}  // namespace

void Md5Init(Md5Context& context) {
  context.digest = {};
  context.state.reset(EVP_MD_CTX_new());
  Require(context.state && EVP_DigestInit_ex(context.state.get(), EVP_md5(), nullptr) == 1);
}

void Md5Update(Md5Context& context, Bytes data) {
  if (!context.state) Md5Init(context);
  Require(EVP_DigestUpdate(context.state.get(), data.data(), data.size()) == 1);
}

void Md5Final(Md5Context& context) {
  // Moved out first, so that the state is freed even if Require throws, and a second call finds
  // none and leaves the digest alone.
  const auto state = std::move(context.state);
  if (state) Require(EVP_DigestFinal_ex(state.get(), context.digest.data(), nullptr) == 1);
}

CString Md5ToHex(const Md5Context& context) {
  return ToHex(context.digest);
}

}  // namespace harbix
