/*
 * Builds user files byte by byte, loads them into a CUserList and checks which users and logins
 * come out. Version 1 holds passwords in clear text; saving writes version 2, which holds
 * verifiers in their place. Logins are also watched through a checking function passed to
 * CheckLogin, which records the verifier that each attempt was measured against. That shows
 * whether a name that cannot log in costs as much work as one that can.
 */
#include "app/users/user_list.h"

#include <gmock/gmock.h>

#include "tests/app/settings/settings_fixture.h"
#include "tests/support/full_disk.h"
#include "tests/support/scratch_home.h"

namespace harbix::test {
namespace {

using testing::HasSubstr;
using testing::Not;

// Gives a text field of fixed width in little-endian UTF-16, filled up with zeros: "ann" in 33
// units is 66 bytes, 6 of them text. The text must not be longer than the field, since the loop
// does not check.
std::string Wide(std::string_view ascii, size_t units) {
  std::string bytes(2 * units, '\0');
  for (size_t i = 0; i < ascii.size(); ++i) bytes[2 * i] = ascii[i];
  return bytes;
}

// Lowest byte first, whatever the byte order of the machine: 2 becomes 02 00 00 00.
std::string Number(uint32_t value) {
  std::string bytes;
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(value >> shift);
  return bytes;
}

std::string Header(uint8_t version, uint32_t count) {
  return Number(version) + Number(count);
}

// A version 1 record has 66 bytes of name, 18 of password and 4 of rights, 88 in all.
std::string ClearRecord(std::string_view name, std::string_view password, uint32_t rights) {
  return Wide(name, 33) + Wide(password, 9) + Number(rights);
}

class UserListTest : public SettingsFixture {
 protected:
  static std::filesystem::path UserFile() { return DevicePath("Windows/TarvelFTP.dat"); }

  // A false result does not mean an empty list: the records before the damage may have been kept.
  bool Load(const std::string& bytes) {
    WriteHostFile(UserFile(), bytes);
    return list.LoadUsers();
  }

  CUserList list;
};

TEST_F(UserListTest, AnOldFileIsReadAndSavedWithoutItsPasswords) {
  ASSERT_TRUE(Load(Header(1, 2) + ClearRecord("ann", "secret", 9) + ClearRecord("", "", 2)));
  ASSERT_TRUE(list.SaveUsers());

  const std::string bytes = ReadHostFile(UserFile());
  // A version 2 record takes 121 bytes, so two users and the 8 bytes of header make 250.
  EXPECT_EQ(bytes.size(), 8 + 2 * 121);
  EXPECT_TRUE(bytes.starts_with(Header(2, 2) + Wide("ann", 33)));
  // Searched for in UTF-16, the form in which the old file held it.
  EXPECT_THAT(bytes, Not(HasSubstr(Wide("secret", 6))));
  using std::filesystem::perms;
  // Compared exactly: group and others must have no rights at all.
  EXPECT_EQ(status(UserFile()).permissions(), perms::owner_read | perms::owner_write);

  CUserList again;
  ASSERT_TRUE(again.LoadUsers());
  // Reading the new format back must give the same users as converting the old one did.
  EXPECT_EQ(again.GetUsers(), list.GetUsers());
  EXPECT_EQ(again.CheckLogin(u"ann", u"secret"), 9);
  EXPECT_EQ(again.CheckLogin(u"", u""), 2);
}

TEST_F(UserListTest, AFailedSaveLeavesTheFileAsItWas) {
  ASSERT_TRUE(Load(Header(1, 1) + ClearRecord("ann", "secret", 9)));
  ASSERT_TRUE(list.SaveUsers());
  const std::string saved = ReadHostFile(UserFile());

  list.GetUsers().assign(20, list.GetUsers().front());
  {
    // The room equals the 129 bytes of the file with one user, while the list now holds 20 and
    // needs 2428, so the save must run out of space.
    const CFullDisk disk(saved.size());
    EXPECT_FALSE(list.SaveUsers());
  }
  EXPECT_TRUE(ReadHostFile(UserFile()) == saved);
  // Loading replaces the 20 users in memory with the single saved one.
  ASSERT_TRUE(list.LoadUsers());
  EXPECT_EQ(list.CheckLogin(u"ann", u"secret"), 9);
}

TEST_F(UserListTest, TheFirstUserOfTheExactNameDecides) {
  // The second ann is shadowed: her password is refused and not tried as an alternative.
  ASSERT_TRUE(Load(Header(1, 2) + ClearRecord("ann", "one", 0) + ClearRecord("ann", "two", 15)));
  EXPECT_EQ(list.CheckLogin(u"ann", u"one"), 0);
  EXPECT_EQ(list.CheckLogin(u"ann", u"two"), std::nullopt);
  EXPECT_EQ(list.CheckLogin(u"ann", u"ONE"), std::nullopt);
  EXPECT_EQ(list.CheckLogin(u"Ann", u"one"), std::nullopt);
}

// Otherwise the time that a refusal takes would tell which names exist.
TEST_F(UserListTest, ANameThatCannotLogInIsCheckedAtTheHighestCostOfTheStoredVerifiers) {
  // Leaves out salt and key, which differ between a stored verifier and a decoy of equal cost.
  const auto cost_of = [](const PasswordVerifier& verifier) {
    return std::tuple(verifier.log2_cost, verifier.block_size, verifier.parallelism);
  };
  std::vector<PasswordVerifier> checked;
  // Records the verifier and then does the real check, so the result of CheckLogin is unaffected.
  const auto watch = [&](const PasswordVerifier& verifier, CStringView password) {
    checked.push_back(verifier);
    return MatchesVerifier(verifier, password);
  };
  PasswordVerifier stored{.log2_cost = 4, .block_size = 2, .parallelism = 3};
  stored.salt.fill(1);
  // The stored verifier is the costliest usable one. The cheap one must not set the measure, nor
  // the damaged one, whose cost of 2^200 cannot be computed.
  list.GetUsers() = {{u"unset", {}, 1},
                     {u"cheap", {.log2_cost = 2, .block_size = 1, .parallelism = 1}, 4},
                     {u"ann", stored, 9},
                     {u"damaged", {.log2_cost = 200, .block_size = 8, .parallelism = 1}, 2}};
  EXPECT_EQ(list.CheckLogin(u"ann", u"", watch), std::nullopt);
  EXPECT_EQ(checked, std::vector{stored});
  // Unknown names, a name in the wrong case and users whose verifiers cannot be used must all lead
  // to exactly one check.
  for (const CStringView name : {u"bob", u"Ann", u"", u"unset", u"damaged"}) {
    checked.clear();
    EXPECT_EQ(list.CheckLogin(name, u"", watch), std::nullopt) << ToCodePage(name);
    ASSERT_EQ(checked.size(), 1) << ToCodePage(name);
    EXPECT_EQ(cost_of(checked.front()), cost_of(stored)) << ToCodePage(name);
    // Equal cost, yet not ann's own verifier: a decoy must not be one that somebody's password
    // fits.
    EXPECT_NE(checked.front(), stored);
  }

  // With no verifier to model it on, the decoy takes the cost of a newly made one.
  list.GetUsers().clear();
  checked.clear();
  EXPECT_EQ(list.CheckLogin(u"bob", u"", watch), std::nullopt);
  ASSERT_EQ(checked.size(), 1);
  EXPECT_EQ(cost_of(checked.front()), cost_of(MakeVerifier(u"")));
}

// scrypt refuses a cost of 2^16 or more with a block size of 1. A decoy at that cost would answer
// an unknown name at once, while a wrong password takes a real check.
TEST_F(UserListTest, ADecoyIsNeverModelledOnAVerifierThatScryptRefuses) {
  PasswordVerifier anna{.log2_cost = 10, .block_size = 8, .parallelism = 1};
  anna.salt.fill(2);
  // Cost times block size is 2^21 here and 2^13 for anna, 256 times as much, so a plain search for
  // the highest cost would pick this verifier.
  const PasswordVerifier refused{.log2_cost = 21, .block_size = 1, .parallelism = 1};
  list.GetUsers() = {{u"anna", anna, 9}, {u"odd", refused, 15}};

  std::vector<PasswordVerifier> checked;
  const auto watch = [&](const PasswordVerifier& verifier, CStringView password) {
    checked.push_back(verifier);
    return MatchesVerifier(verifier, password);
  };
  for (const CStringView name : {u"bob", u"odd"}) {
    checked.clear();
    EXPECT_EQ(list.CheckLogin(name, u"", watch), std::nullopt) << ToCodePage(name);
    ASSERT_EQ(checked.size(), 1) << ToCodePage(name);
    EXPECT_EQ(checked.front().log2_cost, anna.log2_cost) << ToCodePage(name);
    EXPECT_EQ(checked.front().block_size, anna.block_size) << ToCodePage(name);
  }
}

TEST_F(UserListTest, ADamagedFileGivesWhatCanBeRead) {
  const std::string ann = ClearRecord("ann", "x", 1);
  // The second field says whether LoadUsers may report success, the last how many whole records
  // must survive.
  const struct {
    const char* what;
    std::string bytes;
    bool complete;
    size_t users;
  } cases[] = {
      {"half a record", Header(1, 2) + ann + ann.substr(0, 87), false, 1},
      {"no users", Header(2, 0), true, 0},
      {"a count beyond the file", Header(1, UINT32_MAX) + ann, false, 1},
      {"a short header", Header(1, 0).substr(0, 7), false, 0},
      {"bytes after the last record", Header(1, 1) + ann + ann, true, 1},
      {"an unknown version", Header(3, 1) + ann + ann, false, 0},
  };
  // Runs before the first case writes a file.
  EXPECT_FALSE(list.LoadUsers()) << "no file";
  for (const auto& [what, bytes, complete, users] : cases) {
    // In the first case 87 of the 88 bytes of the second record are there: it is dropped and the
    // first one kept. Bytes beyond the announced count do no harm, but an unknown version yields
    // no users.
    EXPECT_EQ(Load(bytes), complete) << what;
    EXPECT_EQ(list.GetUsers().size(), users) << what;
  }
}

TEST_F(UserListTest, TextsWithoutATerminatorEndWithTheirField) {
  // Both fields are full to the last unit. The last unit is given up for the terminator, leaving
  // 32 of 33 characters of the name and 8 of 9 of the password.
  ASSERT_TRUE(Load(Header(1, 1) + ClearRecord(std::string(33, 'n'), "123456789", 4)));
  EXPECT_EQ(list.CheckLogin(CString(32, u'n'), u"12345678"), 4);
}

}  // namespace
}  // namespace harbix::test
