/*
 * Checks the table of share points and the finder that maps client paths through it, classifies
 * them and lists them. The table is shared by the whole process, so the fixture fills it before
 * each test and empties it afterwards. The finder adds what depends on the user, which is the
 * folder behind a home share.
 */
#include "engine/vfs/share_points.h"

#include <gtest/gtest.h>

#include "engine/vfs/file_operations.h"
#include "engine/vfs/share_point_finder.h"
#include "tests/support/scratch_home.h"

namespace harbix::test {
namespace {

class SharePointsTest : public testing::Test {
 protected:
  // PUB repeats pub in another case and is still added, which makes four entries; lookups of
  // either spelling find the first. The path given for the home share is not used, since the
  // user's home directory takes its place.
  SharePointsTest() {
    WriteHostFile(DevicePath("Shared/sub/a.txt"), "text");
    WriteHostFile(DevicePath("Users/ann/b.txt"), "text");
    AddSharePoint(u"pub", u"\\Shared", false);
    AddSharePoint(u"PUB", u"\\Gone\\", false);
    AddSharePoint(u"home", u"\\Windows", true);
    AddSharePoint(u"gone", u"\\Gone", false);
  }
  ~SharePointsTest() override { RemoveAllSharePoints(); }

  // FindNextFile steps to an entry and returns whether another follows it. The name is therefore
  // taken after each call, even one that returned false, or the last entry would be lost.
  CStringList List(CStringView path) {
    CStringList names;
    for (bool more = finder.FindFile(path); more;) {
      more = finder.FindNextFile();
      names.push_back(finder.GetFileName());
    }
    return names;
  }

  CSessionUser user{.home_directory = u"\\Users\\ann"};
  // Holds a pointer to the user above, so a later change of the user shows in the finder without
  // another SetUser.
  CSharePointFinder finder{&user};
};

TEST_F(SharePointsTest, RefusesWhatDoesNotFit) {
  EXPECT_FALSE(AddSharePoint(u"", u"\\", false));
  EXPECT_FALSE(AddSharePoint(CString(261, u'n'), u"\\", false));
  EXPECT_FALSE(AddSharePoint(u"n", CString(8192, u'p'), false));
  EXPECT_EQ(GetSharePointCount(), 4);
  // The longest name has 260 characters. A path is kept with a closing backslash, and that counts
  // towards its limit of 8192: 8191 letters and a backslash fit, while 8192 letters without one do
  // not.
  EXPECT_TRUE(AddSharePoint(CString(260, u'n'), CString(8191, u'p') + u'\\', false));
  EXPECT_EQ(GetSharePointPath(4).size(), 8192);
}

TEST_F(SharePointsTest, MapsAndClassifiesPaths) {
  enum Kind { Nothing, Directory, File };
  // Mapping goes by the text alone, so a path gets a mapping even if nothing exists there. Doubled
  // backslashes become one, a closing one is dropped below the share's root, and a parent step
  // stays unresolved. A share whose folder is missing is still a share root, though not a
  // directory.
  const struct {
    CStringView path;
    std::optional<CString> mapped;
    Kind kind;
    bool share_root;
  } cases[] = {
      {u"\\", std::nullopt, Directory, false},
      {u"", std::nullopt, Nothing, false},
      {u"\\Windows", std::nullopt, Nothing, false},
      {u"\\pub\\", u"\\Shared\\", Directory, true},
      {u"\\pub\\sub\\", u"\\Shared\\sub", Directory, false},
      {u"\\PUB\\\\sub\\a.txt", u"\\Shared\\sub\\a.txt", File, false},
      {u"\\pub\\missing", u"\\Shared\\missing", Nothing, false},
      {u"\\pub\\..\\Windows", u"\\Shared\\..\\Windows", Nothing, false},
      {u"\\home\\b.txt", u"\\Users\\ann\\b.txt", File, false},
      {u"\\gone", u"\\Gone\\", Nothing, true},
  };
  for (const auto& [path, mapped, kind, share_root] : cases) {
    SCOPED_TRACE(ToCodePage(path));
    EXPECT_EQ(finder.MapPath(path), mapped);
    EXPECT_EQ(IsInSharePoint(path), mapped.has_value());
    EXPECT_EQ(IsSharePointRoot(path), share_root);
    EXPECT_EQ(finder.IsVirtualDirectory(path), kind == Directory);
    EXPECT_EQ(finder.IsVirtualFile(path), kind == File);
  }
}

TEST_F(SharePointsTest, ListsTheSharesThatExistAndWhatIsInThem) {
  // PUB and gone are left out because their folder does not exist.
  EXPECT_EQ(List(u"\\"), (CStringList{u"pub", u"home"}));
  EXPECT_EQ(List(u"\\H*"), CStringList{u"home"});
  EXPECT_EQ(List(u"\\gone"), CStringList{});
  // The pattern *.* also takes names without a dot, such as sub. A path that ends in a backslash
  // has an empty pattern and finds nothing.
  EXPECT_EQ(List(u"\\pub\\*.*"), CStringList{u"sub"});
  EXPECT_EQ(List(u"\\pub\\"), CStringList{});
  EXPECT_EQ(List(u"\\Shared\\*"), CStringList{});
}

TEST_F(SharePointsTest, AShareLooksLikeAFreshEmptyDirectory) {
  os::FreezeClock(CTime(1'000'000'000));
  // Leaves the finder on a file of 4 bytes, so the checks of the share below would notice any
  // value left over from it.
  ASSERT_EQ(List(u"\\pub\\sub\\*"), CStringList{u"a.txt"});
  EXPECT_FALSE(finder.IsDirectory());
  EXPECT_EQ(finder.GetLength(), 4);

  ASSERT_EQ(List(u"\\pub"), CStringList{u"pub"});
  EXPECT_TRUE(finder.IsDirectory());
  EXPECT_EQ(finder.GetLength(), 0);
  EXPECT_EQ(finder.GetLastWriteTime(), CTime::Now());
}

TEST_F(SharePointsTest, AHomeShareNeedsAHome) {
  user.Reset();
  EXPECT_EQ(finder.MapPath(u"\\home"), std::nullopt);
  finder.SetUser(nullptr);
  EXPECT_EQ(finder.MapPath(u"\\home"), std::nullopt);
  EXPECT_EQ(List(u"\\*"), CStringList{u"pub"});
}

TEST_F(SharePointsTest, TheTableMayBeRebuiltDuringAListing) {
  ASSERT_TRUE(finder.FindFile(u"\\"));
  ASSERT_TRUE(finder.FindNextFile());
  RemoveAllSharePoints();
  // The finder must own the name it has found, as the table entry it came from is gone.
  EXPECT_EQ(finder.GetFileName(), u"pub");
  EXPECT_FALSE(finder.FindNextFile());
}

TEST_F(SharePointsTest, FileOperationsWorkOnMappedPaths) {
  EXPECT_TRUE(CreateFsDirectory(u"\\Shared\\new"));
  // The steps build on each other: the move needs the new folder, and it empties sub before sub is
  // removed. These calls take device paths, while the listings after them go through the share.
  EXPECT_TRUE(MoveFsFile(u"\\Shared\\sub\\a.txt", u"\\Shared\\new\\c.txt"));
  EXPECT_TRUE(RemoveFsDirectory(u"\\Shared\\sub"));
  EXPECT_TRUE(DeleteFsFile(u"\\Shared\\new\\c.txt"));
  EXPECT_EQ(List(u"\\pub\\*"), CStringList{u"new"});
  EXPECT_EQ(List(u"\\pub\\new\\*"), CStringList{});
}

}  // namespace
}  // namespace harbix::test
