/*
 * Takes secrets through protection and back, and spoils the stored text or the key file in between
 * to see that revealing then fails. The tests share one key file in the home folder. It is written
 * over directly, so a secret is protected first and the key changed afterwards.
 */
#include "platform/core/secrets.h"

#include <gtest/gtest.h>

#include "platform/core/hex.h"
#include "platform/core/home.h"
#include "tests/platform/core/host_folders.h"
#include "tests/support/scratch_home.h"

namespace harbix::test {
namespace {

fs::path KeyFile() {
  return os::GetHomeDirectory() / "secret.key";
}

CString Protect(CStringView secret) {
  return os::ProtectSecret(secret).value_or(u"not protected");
}

TEST(SecretsTest, ComeBackWithoutBeingShown) {
  const CString stored = Protect(u"pass phrasé");
  EXPECT_TRUE(os::IsProtectedSecret(stored));
  EXPECT_EQ(stored.find(ToHex(AsBytes("pass"))), CString::npos);
  EXPECT_NE(Protect(u"pass phrasé"), stored);
  EXPECT_EQ(os::RevealSecret(stored), u"pass phrasé");
  EXPECT_EQ(os::RevealSecret(Protect(u"")), u"");
  EXPECT_EQ(os::RevealSecret(u"clear"), u"clear");
  EXPECT_EQ(fs::status(KeyFile()).permissions(), OWNER_ONLY);
}

TEST(SecretsTest, TamperingIsNoticed) {
  const CString stored = Protect(u"secret");
  // Each character after the last '$' is replaced in turn: '0' becomes '1' and anything else
  // becomes '0', so the text differs every time. Cutting at the same index also covers a text that
  // ends right after the '$'.
  for (size_t i = stored.rfind(u'$') + 1; i < stored.size(); ++i) {
    CString changed = stored;
    changed[i] = stored[i] == u'0' ? u'1' : u'0';
    EXPECT_EQ(os::RevealSecret(changed), std::nullopt) << i;
    EXPECT_EQ(os::RevealSecret(stored.substr(0, i)), std::nullopt) << i;
  }
}

TEST(SecretsTest, NeedTheirOwnKey) {
  const CString stored = Protect(u"secret");
  WriteHostFile(KeyFile(), RandomBytes(32));
  EXPECT_EQ(os::RevealSecret(stored), std::nullopt);

  // Protection has to fail here and leave the file as it is. A new key in its place would make
  // earlier secrets unreadable, as the step above shows.
  WriteHostFile(KeyFile(), "damaged");
  EXPECT_EQ(os::ProtectSecret(u"secret"), std::nullopt);
  EXPECT_EQ(ReadHostFile(KeyFile()), "damaged");
}

}  // namespace
}  // namespace harbix::test
