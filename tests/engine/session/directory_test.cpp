// The commands on directories and single files, and listings.

#include <sys/resource.h>

#include <set>
#include <sstream>

#include <fmt/format.h>

#include "tests/engine/session/session_fixture.h"
#include "tests/support/time_zone.h"

namespace harbix::test {
namespace {

namespace fs = std::filesystem;
using DirectoryTest = SessionFixture;

// A .message file in the directory entered is sent line by line in front of the closing 250 line.
// The argument mixes both separators, holds a "." step and ends in a slash, and still leads to
// /pub/a/b.
TEST_F(DirectoryTest, MovesAbout) {
  WriteFile("a/b/.message", "Hello\nWorld\n");
  WriteFile("say \"hi\"/file", "");
  EXPECT_EQ(Ask("CWD a\\./b/"), "250-Hello\n250-World\n250 Requested file action okay, completed.");
  EXPECT_EQ(Ask("XPWD"), "257 \"/pub/a/b\" is current directory.");
  // The order counts: the refused CWDs must leave the session in /pub/a/b, because the two steps
  // up have to end in /pub, where the last CWD finds its relative name.
  Converse({{"CWD", 501},
            {"CWD a?", 501},
            {"CWD missing", 550},
            {"CWD .message", 550},
            {"CDUP", 250},
            {"XCUP", 250},
            {"CWD say \"hi\"", 250}});
  // Quotes inside the path are doubled, so that a client can tell them from the pair around it.
  EXPECT_EQ(Ask("PWD"), "257 \"/pub/say \"\"hi\"\"\" is current directory.");
  // There are more steps up than levels: from "/pub/say "hi"" two of them reach the root, and the
  // other two must stay there.
  Converse({{"XCWD ../../../..", 250}});
  EXPECT_EQ(Ask("PWD"), "257 \"/\" is current directory.");
}

TEST_F(DirectoryTest, NothingLeadsOutOfTheShare) {
  WriteHostFile(DevicePath("Windows/secret"), "secret");
  WriteFile("file", "");
  fs::create_symlink(DevicePath("Windows/secret"), PathOf("link"));
  fs::create_directory_symlink(DevicePath("Windows"), PathOf("door"));
  // Three spellings climb out with "..", one of them with backslashes. The other two go through
  // symbolic links inside the share, one to the file itself and one to its directory.
  for (const std::string path : {"../Windows/secret", "/pub/../../Windows/secret",
                                 "..\\Windows\\secret", "link", "door/secret"}) {
    // The accepted RNFR in front of RNTO matters: without a rename under way RNTO would get 503
    // for its order, and the target would not be judged at all.
    Converse({{"RETR " + path, 550},
              {"STOR " + path, 550},
              {"DELE " + path, 550},
              {"SIZE " + path, 550},
              {"RNFR " + path, 550},
              {"RNFR file", 350},
              {"RNTO " + path, 553}});
    EXPECT_EQ(Client().Download("NLST " + path), "") << path;
  }
  // A refusal in the replies is not enough; the file itself must have kept its contents through
  // the STOR, DELE and rename attempts.
  EXPECT_EQ(ReadHostFile(DevicePath("Windows/secret")), "secret");
}

TEST_F(DirectoryTest, CreatesAndRemoves) {
  EXPECT_EQ(Ask("MKD new"), "257 \"new\" directory created.");
  EXPECT_EQ(Ask("XMKD /pub/new"), "521 \"/pub/new\" directory already exists; taking no action.");
  WriteFile("new/file", "");
  // The steps depend on each other. RMD new fails while new/file exists, DELE refuses the
  // directory and the pattern, and only after the plain DELE new/file can XRMD succeed. MKD a/b
  // fails because the parent a is missing, and is not created on the way.
  Converse({{"MKD", 501},
            {"MKD con", 550},
            {"MKD /share", 550},
            {"MKD a/b", 550},
            {"RMD", 501},
            {"RMD new", 550},
            {"RMD new/file", 550},
            {"DELE", 501},
            {"DELE new", 550},
            {"DELE /", 550},
            {"DELE new/*", 550},
            {"DELE new/file", 250},
            {"XRMD new", 250},
            {"RMD /pub", 550},
            {"RMD /", 550}});
  // Nothing may be left over: neither a half-made "a" from MKD a/b nor anything called "con".
  EXPECT_TRUE(fs::is_empty(PathOf("")));
}

TEST_F(DirectoryTest, RenamesInsideOneDirectory) {
  WriteFile("sub/a", "a");
  WriteFile("sub/b", "b");
  WriteFile("SUB/c", "c");
  // The targets are, in turn, a name that is taken, another directory (a means /pub/a), a sibling
  // directory whose name differs only in case, a character that is not allowed in a name, the
  // share itself and no name at all.
  for (const std::string target : {"sub/b", "a", "SUB/a", "sub/a|b", "/pub", ""}) {
    Converse({{"RNFR sub/a", 350}, {"RNTO " + target, 553}});
  }
  // RNTO needs RNFR directly before it: the NOOP in between cancels the rename, so the last RNTO
  // gets the same 503 as one without any RNFR.
  Converse({{"RNFR", 501},
            {"RNFR missing", 550},
            {"RNTO x", 503},
            {"RNFR /pub", 550},
            {"RNFR sub/a", 350},
            {"NOOP", 200},
            {"RNTO sub/z", 503}});
  // /PUB is accepted for /pub, as no other directory has that spelling, whereas SUB/a above was
  // refused because SUB exists beside sub. The new name A differs from a only in case, and must
  // not count as taken.
  Converse({{"RNFR sub/a", 350}, {"RNTO /PUB/sub/A", 250}, {"RNFR sub", 350}, {"RNTO top", 250}});
  EXPECT_EQ(ReadFile("top/A"), "a");
  EXPECT_EQ(ReadFile("top/b"), "b");
}

TEST_F(DirectoryTest, TellsSizesAndDigests) {
  // Five bytes as stored: a, LF, b, CR, LF. The first line end is a bare LF and the second is CR
  // LF, so that a conversion to ASCII changes only one of them.
  WriteFile("dir/text", "a\nb\r\n");
  WriteFile("huge", "");
  // 5 * 2^30 = 5368709120 does not fit in 32 bits, so a size cut to 32 bits would show up here.
  // Growing the file this way writes no data.
  fs::resize_file(PathOf("huge"), 5ULL << 30);
  EXPECT_EQ(Ask("SIZE huge"), "213 5368709120");
  EXPECT_EQ(Ask("SIZE dir/t*"), "213 5");
  EXPECT_EQ(Ask("SITE md5 dir/text"), "200 a59c896c12596f5e50b5d014ef61c621");
  // TYPE A near the end of the list stays in force for the checks below it.
  Converse({{"SIZE", 501},
            {"SIZE dir", 550},
            {"SITE MD5", 501},
            {"SITE CHMOD x", 500},
            {"SITE MD5 missing", 550},
            {"TYPE A", 200},
            {"SIZE dir", 550}});
  // In ASCII the bare LF counts as CR LF, so the 5 bytes become a, CR, LF, b, CR, LF, which is 6.
  EXPECT_EQ(Ask("SIZE dir/text"), "213 6");
  // The file is the same as for the first digest. Only the type has changed, so the digest follows
  // the type just as the size does.
  EXPECT_EQ(Ask("SITE MD5 dir/text"), "200 59b0d7772f0561efb95518f3cb8abc60");
}

// Both read the whole file, a step at a time, so another session may change it on the way.
TEST_F(DirectoryTest, RefusesTheSizeOrDigestOfAFileThatChangesMeanwhile) {
  CFtpClient other = Connect();
  other.LogIn();
  for (const auto& [type, command] : {std::pair{"TYPE I", "SITE MD5"}, {"TYPE A", "SIZE"}}) {
    Converse({{type, 200}});
    WriteFile("keep.bin", "");
    // 256 MiB take many steps to read, which leaves time for the upload to come in between.
    fs::resize_file(PathOf("keep.bin"), 256 << 20);
    CPeer data = other.Begin("STOR keep.bin");
    Control().Send(fmt::format("{} keep.bin\r\n", command));
    // The command must be under way before the upload's bytes arrive; otherwise it would merely
    // read the finished file and answer with success.
    Settle();
    data.Send("eleven byte");
    EXPECT_EQ(other.Finish(data), 226);
    // The upload succeeds, and it is the reader that gives up, rather than tell a number made up
    // of the old and the new contents.
    EXPECT_EQ(Client().ReadReply().code, 550) << command;
  }
}

TEST_F(DirectoryTest, RefusesTheSizeOrDigestOfAFileThatAnotherProgramCutsMeanwhile) {
  for (const auto& [type, command] : {std::pair{"TYPE I", "SITE MD5"}, {"TYPE A", "SIZE"}}) {
    Converse({{type, 200}});
    WriteFile("keep.bin", "");
    fs::resize_file(PathOf("keep.bin"), 256 << 20);
    Control().Send(fmt::format("{} keep.bin\r\n", command));
    Settle();
    // The cut is made on the host, behind the engine's back. No session takes part in it, so the
    // engine can notice it only from the file itself.
    fs::resize_file(PathOf("keep.bin"), 1000);
    EXPECT_EQ(Client().ReadReply().code, 550) << command;
  }
}

TEST_F(DirectoryTest, SetsAndTellsTimes) {
  WriteFile("2004 file", "");
  // The name itself begins with digits. The first 14 digits are taken as the time, and the rest,
  // "2004 file", is the name.
  EXPECT_EQ(Ask("MDTM 20040307090501 2004 file"), "213 20040307090501");
  // Here "2004" is too short for a time, so the whole argument is the name.
  EXPECT_EQ(Ask("MDTM 2004 file"), "213 20040307090501");
  EXPECT_EQ(Ask("MDTM 2004*"), "213 20040307090501") << "a pattern stands for what it matches";
  // A pattern may be used to ask for a time, but not to set one: the last line is refused although
  // 2004* matches a file.
  Converse({{"MDTM", 501},
            {"MDTM missing", 550},
            {"MDTM /pub", 550},
            {"MDTM *.none", 550},
            {"MDTM 20050307090501 2004*", 550}});
  EXPECT_EQ(Ask("MDTM 2004 file"), "213 20040307090501");
}

TEST_F(DirectoryTest, SpeaksUtcInMdtmAndLocalTimeInListings) {
  // 7 March 2024, 09:05:01 UTC.
  const auto moment = std::chrono::sys_seconds(std::chrono::seconds(1'709'802'301));
  const struct {
    const char* zone;
    // POSIX zones count the hours to be added to local time to get UTC. JST-9 is therefore ahead
    // of UTC (09:05 + 9 h = 18:05), and <-05>5 is behind it (09:05 - 5 h = 04:05).
    const char* listed;
  } cases[] = {{"JST-9", "Mar 07 18:05"}, {"<-05>5", "Mar 07 04:05"}, {"UTC0", "Mar 07 09:05"}};
  for (const auto& [zone, listed] : cases) {
    const CTimeZone device_zone(zone);
    // In June the March date is recent enough for LIST to show the time of day instead of the
    // year.
    os::FreezeClock(CTime::FromUtc({.year = 2024, .month = 6}));
    WriteFile("set", "");
    EXPECT_EQ(Ask("MDTM 20240307090501 set"), "213 20240307090501") << zone;
    // The file's own time is checked as well, since a wrong conversion made both when setting and
    // when telling would cancel itself out in the MDTM replies.
    EXPECT_EQ(fs::last_write_time(PathOf("set")), std::chrono::file_clock::from_sys(moment))
        << zone;
    EXPECT_THAT(Client().Download("LIST set"), testing::HasSubstr(listed)) << zone;

    WriteFile("told", "");
    // The other way round: the host sets the time, and MDTM has only to tell it.
    fs::last_write_time(PathOf("told"), std::chrono::file_clock::from_sys(moment));
    EXPECT_EQ(Ask("MDTM told"), "213 20240307090501") << zone;
  }
}

TEST_F(DirectoryTest, ListsInTheLongForm) {
  const CTimeZone device_zone("UTC0");  // MDTM sets the times in UTC, and LIST shows local ones.
  os::FreezeClock(CTime::FromLocal({.year = 2020, .month = 6}));
  WriteFile("dir/notes.txt", std::string(1234, 'x'));
  WriteFile("old", "");
  Converse({{"MDTM 20200307090500 dir/notes.txt", 213}, {"MDTM 20030307090500 old", 213}});
  // Without the owner's write permission the listing shows r-x in place of rwx.
  fs::permissions(PathOf("old"), fs::perms::owner_write, fs::perm_options::remove);

  const std::string notes =
      "-rwxrwxrwx   1 owner    group             1234 Mar 07 09:05 notes.txt\r\n";
  // The options in front of the path change nothing: the result equals that of the pattern below.
  EXPECT_EQ(Client().Download("LIST -la dir"), notes);
  EXPECT_EQ(Client().Download("LIST dir/*.txt"), notes);
  // Against a clock standing in June 2020, a date in 2003 is shown with its year in place of the
  // time.
  EXPECT_EQ(Client().Download("LIST old"),
            "-r-xr-xr-x   1 owner    group                0 Mar 07  2003 old\r\n");
  EXPECT_EQ(Client().Download("LIST /"),
            "drwxrwxrwx   1 owner    group                0 Jun 01 00:00 pub\r\n");
  EXPECT_EQ(Client().Download("LIST missing"), "");
}

TEST_F(DirectoryTest, ADirectoryThatCannotBeReadIsNotShownAsEmpty) {
  WriteFile("file", "");
  // The data connection is set up and accepted before the limit falls, because neither side could
  // get a new descriptor afterwards.
  const CPeer data(Client().EnterPassiveMode());
  Settle();

  // The undefined-behaviour sanitizer needs a descriptor to check the type of a caught exception
  // for the first time, so it checks one while there are descriptors.
  std::error_code ignored;
  EXPECT_FALSE(CFile().Open(u"\\missing", {}, &ignored));

  // Permissions would not stop root; a lack of descriptors stops anybody.
  rlimit usual{};
  getrlimit(RLIMIT_NOFILE, &usual);
  // Descriptors that are open already go on working. Only new ones are refused, as 0 to 2 are
  // taken, so the control connection still carries LIST and its reply.
  const rlimit none{.rlim_cur = 3, .rlim_max = usual.rlim_max};
  setrlimit(RLIMIT_NOFILE, &none);
  const Reply reply = Client().Ask("LIST");
  // The limit holds for the whole process, so it is lifted before anything is checked.
  setrlimit(RLIMIT_NOFILE, &usual);
  EXPECT_EQ(reply.code, 450);
}

TEST_F(DirectoryTest, ListsEveryNameOfALargeDirectoryOnce) {
  // A multiset also shows a name listed twice. The line feed in the second name must arrive as
  // "?", or it would break the listing's lines.
  std::multiset<std::string> expected{".hidden", "two?lines"};
  WriteFile(".hidden", "");
  WriteFile("two\nlines", "");
  // The number is padded on the left with x to i % 250 characters, so the lengths vary up to 249
  // while the names stay distinct: 260 becomes seven x and "260".
  for (int i = 0; i < 1000; ++i)
    WriteFile(*expected.insert(fmt::format("{:x>{}}", i, i % 250)), "");

  std::multiset<std::string> listed;
  std::istringstream listing(Client().Download("NLST"));
  // Lines are split at CR and the LF behind it is skipped, so a bare LF inside a name would stay
  // in it and spoil the comparison.
  for (std::string line; std::getline(listing, line, '\r'); listing.ignore()) listed.insert(line);
  EXPECT_EQ(listed, expected);
}

}  // namespace
}  // namespace harbix::test
