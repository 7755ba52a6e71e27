/*
 * Checks the scrypt verifiers that stand in for passwords: making, formatting, parsing and
 * matching them. A stored value is either such a verifier in text form, with its own cost, or the
 * password in clear, and damaged verifiers must not slip from the first kind into the second.
 * Decoys and IsCheckable are tested together, because a decoy has to cost as much as a real check.
 * OpenSSL's own scrypt serves as the reference for which costs are acceptable.
 */
#include "platform/core/password.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

namespace harbix::test {
namespace {

// The salt and digest of "pässword" for N = 16, r = 2, p = 3, from Python's hashlib.scrypt.
const CString SALT_AND_DIGEST =
    u"000102030405060708090a0b0c0d0e0f$"
    u"148c58bc32a38504d5238c29a5b101ac4dfdc4d2042cfd47fab8ca72b23cc0f2";

TEST(PasswordTest, AVerifierKnowsItsPasswordOnly) {
  const PasswordVerifier verifier = MakeVerifier(u"secret");
  EXPECT_TRUE(MatchesVerifier(verifier, u"secret"));
  EXPECT_FALSE(MatchesVerifier(verifier, u"Secret"));
  // The same password must give another digest each time, so equal passwords cannot be recognised
  // by their verifiers.
  EXPECT_NE(MakeVerifier(u"secret").digest, verifier.digest);
  EXPECT_TRUE(MatchesVerifier(MakeVerifier(u""), u""));

  // The fields are the base-2 logarithm of N, then r and p, so new verifiers use N = 2^14 = 16384,
  // r = 8 and p = 1.
  EXPECT_TRUE(FormatVerifier(verifier).starts_with(u"$scrypt$14$8$1$"));
  EXPECT_EQ(ParseVerifier(FormatVerifier(verifier)), verifier);
}

TEST(PasswordTest, AStoredValueIsAVerifierWithItsOwnCostOrThePassword) {
  const CString stored = u"$scrypt$4$2$3$" + SALT_AND_DIGEST;
  EXPECT_TRUE(MatchesStoredPassword(stored, u"pässword"));
  // The stored text is not itself a password, so whoever reads it cannot log in with it.
  EXPECT_FALSE(MatchesStoredPassword(stored, stored));
  EXPECT_TRUE(MatchesStoredPassword(u"clear", u"clear"));
  EXPECT_FALSE(MatchesStoredPassword(u"clear", u"clea"));
}

TEST(PasswordTest, ADamagedVerifierMatchesNothing) {
  EXPECT_FALSE(MatchesVerifier({}, u""));
  // 260 cut down to eight bits would be 4, the right cost, so a number out of range must be
  // refused and not wrapped.
  for (const CString& stored : CStringList{
           u"$scrypt$", u"$scrypt$260$2$3$" + SALT_AND_DIGEST, u"$scrypt$4x$2$3$" + SALT_AND_DIGEST,
           u"$scrypt$4$2$3$" + SALT_AND_DIGEST + u"00", u"$scrypt$4$2$3$" + SALT_AND_DIGEST + u"$",
           u"$scrypt$200$8$1$" + SALT_AND_DIGEST, u"$scrypt$14$128$255$" + SALT_AND_DIGEST}) {
    EXPECT_FALSE(MatchesStoredPassword(stored, u"pässword")) << ToCodePage(stored);
    // A damaged verifier must not be taken for a password in clear, which would match itself.
    EXPECT_FALSE(MatchesStoredPassword(stored, stored)) << ToCodePage(stored);
  }
}

TEST(PasswordTest, ADecoyHasTheCostOfItsModelAndMatchesNothing) {
  const PasswordVerifier cheap = *ParseVerifier(u"$scrypt$4$2$3$" + SALT_AND_DIGEST);
  const PasswordVerifier fresh = MakeVerifier(u"");
  const PasswordVerifier absurd{.log2_cost = 200, .block_size = 8, .parallelism = 1};
  const struct {
    PasswordVerifier model;
    PasswordVerifier cost;
  } cases[] = {{cheap, cheap}, {{}, fresh}, {absurd, fresh}};
  // Leaves out salt and digest, as a decoy is compared with its model by cost alone.
  const auto cost_of = [](const PasswordVerifier& verifier) {
    return std::tuple(verifier.log2_cost, verifier.block_size, verifier.parallelism);
  };
  for (const auto& [model, cost] : cases) {
    const PasswordVerifier decoy = MakeDecoyVerifier(model);
    EXPECT_EQ(cost_of(decoy), cost_of(cost)) << int{model.log2_cost};
    EXPECT_TRUE(IsCheckable(decoy));
    EXPECT_FALSE(MatchesVerifier(decoy, u"pässword"));
    EXPECT_FALSE(MatchesVerifier(decoy, u""));
  }
  EXPECT_FALSE(IsCheckable({}));
  EXPECT_FALSE(IsCheckable(absurd));
}

// A verifier that scrypt refuses would be refused in no time, and a decoy modelled on it too.
TEST(PasswordTest, OnlyWhatScryptAcceptsCanBeChecked) {
  // Lets scrypt use up to 512 MiB, so a refusal may come from the parameters or from the memory
  // they need.
  const auto scrypt_accepts = [](const PasswordVerifier& verifier) {
    std::array<uint8_t, 32> key{};
    return EVP_PBE_scrypt("", 0, verifier.salt.data(), verifier.salt.size(),
                          uint64_t{1} << verifier.log2_cost, verifier.block_size,
                          verifier.parallelism, uint64_t{512} << 20, key.data(), key.size()) == 1;
  };
  // scrypt requires N below 2^(16r). With r = 1 a logarithm of 15 passes and 16 does not, while r
  // = 2 lets 16 through.
  const PasswordVerifier cases[] = {
      {.log2_cost = 1, .block_size = 1, .parallelism = 1},
      {.log2_cost = 15, .block_size = 1, .parallelism = 1},
      {.log2_cost = 16, .block_size = 1, .parallelism = 1},
      {.log2_cost = 20, .block_size = 1, .parallelism = 2},
      {.log2_cost = 21, .block_size = 1, .parallelism = 1},
      {.log2_cost = 14, .block_size = 8, .parallelism = 1},
      {.log2_cost = 4, .block_size = 2, .parallelism = 3},
      {.log2_cost = 16, .block_size = 2, .parallelism = 1},
      {.log2_cost = 1, .block_size = 255, .parallelism = 255},
  };
  for (const PasswordVerifier& verifier : cases) {
    EXPECT_EQ(IsCheckable(verifier), scrypt_accepts(verifier))
        << int{verifier.log2_cost} << " " << int{verifier.block_size} << " "
        << int{verifier.parallelism};
  }
}

}  // namespace
}  // namespace harbix::test
