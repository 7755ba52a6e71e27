#include "platform/core/password.h"

#include <algorithm>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "platform/core/exception.h"
#include "platform/core/format.h"
#include "platform/core/hex.h"

namespace harbix {
namespace {

using Digest = decltype(PasswordVerifier::digest);

constexpr CStringView PREFIX = u"$scrypt$";

/// 16 MiB and a few hundredths of a second.
constexpr PasswordVerifier NEW_COST{.log2_cost = 14, .block_size = 8, .parallelism = 1};

// A damaged file must not tie the server up: no verifier may cost over 16 times a new one.
constexpr int MAX_LOG2_WORK = 21;
constexpr uint64_t MAX_MEMORY = uint64_t{512} << 20;

// scrypt's own limits: it holds 128 bytes per unit of block size for each step of its cost and
// each lane, and its cost must stay below 2^(16 times the block size).
constexpr uint64_t SCRYPT_UNIT_BYTES = 128;
constexpr uint64_t COST_BITS_PER_UNIT = 16;
constexpr uint64_t WIDEST_SHIFT = 63;

std::optional<Digest> ComputeDigest(const PasswordVerifier& verifier, CStringView password) {
  const std::string bytes = ToCodePage(password);
  Digest digest{};
  if (EVP_PBE_scrypt(bytes.data(), bytes.size(), verifier.salt.data(), verifier.salt.size(),
                     uint64_t{1} << verifier.log2_cost, verifier.block_size, verifier.parallelism,
                     MAX_MEMORY, digest.data(), digest.size()) != 1) {
    return std::nullopt;
  }
  return digest;
}

bool EqualsInConstantTime(Bytes a, Bytes b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

/// Removes the text up to the next "$", and that too.
CStringView TakeField(CStringView& text) {
  const CStringView field = text.substr(0, text.find(u'$'));
  text.remove_prefix(std::min(field.size() + 1, text.size()));
  return field;
}

bool ParseField(CStringView field, uint8_t& number) {
  const int32_t value = ScanInt32(field).value_or(-1);
  number = static_cast<uint8_t>(value);
  return number == value && std::ranges::all_of(field, IsDigit);
}

bool ParseField(CStringView field, MutableBytes bytes) {
  const auto parsed = FromHex(field);
  if (!parsed || parsed->size() != bytes.size()) return false;
  std::ranges::copy(*parsed, bytes.begin());
  return true;
}

}  // namespace

PasswordVerifier MakeVerifier(CStringView password) {
  PasswordVerifier verifier = NEW_COST;
  if (RAND_bytes(verifier.salt.data(), sizeof verifier.salt) != 1) throw CMemoryException();
  const auto digest = ComputeDigest(verifier, password);
  if (!digest) throw CMemoryException();
  verifier.digest = *digest;
  return verifier;
}

bool MatchesVerifier(const PasswordVerifier& verifier, CStringView password) {
  if (!IsCheckable(verifier)) return false;
  const auto digest = ComputeDigest(verifier, password);
  return digest && EqualsInConstantTime(*digest, verifier.digest);
}

bool IsCheckable(const PasswordVerifier& verifier) {
  const uint64_t block_size = verifier.block_size;
  const uint64_t parallelism = verifier.parallelism;
  const uint64_t blocks = block_size * parallelism;
  if (verifier.log2_cost == 0 || verifier.log2_cost > MAX_LOG2_WORK || blocks == 0 ||
      blocks > uint64_t{1} << (MAX_LOG2_WORK - verifier.log2_cost)) {
    return false;
  }
  // scrypt refuses these at once, and a decoy modelled on one would cost nothing.
  const uint64_t cost = uint64_t{1} << verifier.log2_cost;
  const uint64_t cost_bits = COST_BITS_PER_UNIT * block_size;
  if (cost_bits <= WIDEST_SHIFT && cost >= uint64_t{1} << cost_bits) return false;
  return SCRYPT_UNIT_BYTES * block_size * (cost + parallelism + 2) <= MAX_MEMORY;
}

// No digest of scrypt is all zeros but by a chance of one in 2^256.
PasswordVerifier MakeDecoyVerifier(const PasswordVerifier& model) {
  const PasswordVerifier& cost = IsCheckable(model) ? model : NEW_COST;
  return {
      .log2_cost = cost.log2_cost, .block_size = cost.block_size, .parallelism = cost.parallelism};
}

CString FormatVerifier(const PasswordVerifier& verifier) {
  return Format("{}{}${}${}${}${}", PREFIX, verifier.log2_cost, verifier.block_size,
                verifier.parallelism, ToHex(verifier.salt), ToHex(verifier.digest));
}

std::optional<PasswordVerifier> ParseVerifier(CStringView text) {
  if (!text.starts_with(PREFIX)) return std::nullopt;
  text.remove_prefix(PREFIX.size());

  PasswordVerifier verifier;
  const bool parsed = ParseField(TakeField(text), verifier.log2_cost) &&
                      ParseField(TakeField(text), verifier.block_size) &&
                      ParseField(TakeField(text), verifier.parallelism) &&
                      ParseField(TakeField(text), verifier.salt) &&
                      ParseField(text, verifier.digest);
  if (!parsed) return std::nullopt;
  return verifier;
}

bool IsVerifierText(CStringView stored) {
  return stored.starts_with(PREFIX);
}

bool MatchesStoredPassword(CStringView stored, CStringView password) {
  if (!IsVerifierText(stored)) {
    return EqualsInConstantTime(AsBytes(ToCodePage(stored)), AsBytes(ToCodePage(password)));
  }
  const auto verifier = ParseVerifier(stored);
  return verifier && MatchesVerifier(*verifier, password);
}

}  // namespace harbix
