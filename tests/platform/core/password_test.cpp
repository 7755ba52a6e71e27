#include "platform/core/password.h"

#include <gtest/gtest.h>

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
  EXPECT_NE(MakeVerifier(u"secret").digest, verifier.digest);
  EXPECT_TRUE(MatchesVerifier(MakeVerifier(u""), u""));

  EXPECT_TRUE(FormatVerifier(verifier).starts_with(u"$scrypt$14$8$1$"));
  EXPECT_EQ(ParseVerifier(FormatVerifier(verifier)), verifier);
}

TEST(PasswordTest, AStoredValueIsAVerifierWithItsOwnCostOrThePassword) {
  const CString stored = u"$scrypt$4$2$3$" + SALT_AND_DIGEST;
  EXPECT_TRUE(MatchesStoredPassword(stored, u"pässword"));
  EXPECT_FALSE(MatchesStoredPassword(stored, stored));
  EXPECT_TRUE(MatchesStoredPassword(u"clear", u"clear"));
  EXPECT_FALSE(MatchesStoredPassword(u"clear", u"clea"));
}

TEST(PasswordTest, ADamagedVerifierMatchesNothing) {
  EXPECT_FALSE(MatchesVerifier({}, u""));
  for (const CString& stored : CStringList{
           u"$scrypt$", u"$scrypt$260$2$3$" + SALT_AND_DIGEST, u"$scrypt$4x$2$3$" + SALT_AND_DIGEST,
           u"$scrypt$4$2$3$" + SALT_AND_DIGEST + u"00", u"$scrypt$4$2$3$" + SALT_AND_DIGEST + u"$",
           u"$scrypt$200$8$1$" + SALT_AND_DIGEST, u"$scrypt$14$128$255$" + SALT_AND_DIGEST}) {
    EXPECT_FALSE(MatchesStoredPassword(stored, u"pässword")) << ToCodePage(stored);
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

}  // namespace
}  // namespace harbix::test
