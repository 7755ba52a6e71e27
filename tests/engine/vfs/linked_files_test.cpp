// Files with more than one name, as a backup made of links gives them, beside a home and an
// installed folder that hold many files and go on changing while the server runs.

#include <sys/inotify.h>
#include <unistd.h>

#include "engine/vfs/share_points.h"
#include "platform/core/home.h"
#include "tests/engine/session/session_fixture.h"

namespace harbix::test {
namespace {

namespace fs = std::filesystem;

/// Counts the times that anybody opens one of some folders, as a listing must. It reads the host's
/// notices of the opens, so it tells how much work was done, not how long it took.
class COpenCounter {
 public:
  explicit COpenCounter(const std::vector<fs::path>& folders)
      : notices_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    EXPECT_GE(notices_, 0);
    for (const fs::path& folder : folders) {
      EXPECT_GE(inotify_add_watch(notices_, folder.c_str(), IN_OPEN | IN_ONLYDIR), 0) << folder;
    }
  }
  COpenCounter(const COpenCounter&) = delete;
  COpenCounter& operator=(const COpenCounter&) = delete;
  ~COpenCounter() { close(notices_); }

  /// The opens of the folders themselves since the last call; opens of what they hold are not
  /// counted.
  int Take() {
    int opens = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t length; (length = read(notices_, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < length;) {
        const auto* notice = reinterpret_cast<const inotify_event*>(buffer + at);
        if ((notice->mask & IN_OPEN) != 0 && notice->len == 0) ++opens;
        at += static_cast<ssize_t>(sizeof(inotify_event) + notice->len);
      }
    }
    return opens;
  }

 private:
  int notices_;
};

/// The whole device is shared, and the home and the installed folder hold folders of their own.
class LinkedFilesTest : public SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    RemoveAllSharePoints();
    AddSharePoint(u"pub", u"\\", /*home=*/false);
    for (int file = 0; file < FILES_PER_FOLDER; ++file) {
      WriteHostFile(home / "archive" / std::to_string(file), "the owner's");
      WriteHostFile(installed / "lib" / std::to_string(file), "the program's");
    }
    WriteHostFile(home / "registry.ini", "[settings]");
    WriteHostFile(installed / "Harbix", "the program");
    // A backup made of links: both names belong to the client.
    WriteHostFile(DevicePath("My Documents/photo"), "a photo");
    fs::create_directory(DevicePath("My Documents/backup"));
    fs::create_hard_link(DevicePath("My Documents/photo"), DevicePath("My Documents/backup/photo"));
  }

  /// Links `file` into the share and says what RETR and STOR of the link are answered.
  std::pair<int, int> AnswersForALinkTo(const fs::path& file) {
    const fs::path link = DevicePath("My Documents/link");
    fs::remove(link);
    fs::create_hard_link(file, link);
    const int read = Client().Ask("SITE MD5 My Documents/link").code;
    const int change = Client().Ask("MDTM 20000101000000 My Documents/link").code;
    return {read, change};
  }

  /// Has the server look at the folders, as any command on a file with two names does.
  void LookAgain() { Converse({{"SITE MD5 My Documents/photo", 200}}); }

  static constexpr int FILES_PER_FOLDER = 50;
  const fs::path home = os::GetHomeDirectory();
  const fs::path installed = DevicePath("Program Files/Tarvel FTP");
};

TEST_F(LinkedFilesTest, NoCommandListsTheHomeOrTheInstalledFolder) {
  LookAgain();  // The server takes in the folders that were just made, listing each once.
  // A listing opens each folder below as well; a look along a path opens no folder below it.
  COpenCounter opens({home / "archive", installed / "lib"});
  constexpr int ROUNDS = 5;
  for (int round = 0; round < ROUNDS; ++round) {
    EXPECT_EQ(Client().Download("RETR My Documents/backup/photo"),
              "a photo" + std::string(round, '!'));
    Converse({{"SITE MD5 My Documents/photo", 200}});
    Client().Upload("APPE My Documents/backup/photo", "!");
    Converse({{"MDTM 20000101000000 My Documents/photo", 213}});
  }
  EXPECT_EQ(ReadFile("photo"), "a photo" + std::string(ROUNDS, '!'));
  EXPECT_EQ(opens.Take(), 0);
}

TEST_F(LinkedFilesTest, WhatTheFoldersGainWhileServingIsTheirsUnderEveryName) {
  constexpr std::pair<int, int> REFUSED = {550, 550};
  constexpr std::pair<int, int> SERVED = {200, 213};
  constexpr std::pair<int, int> READ_ONLY = {200, 550};
  ASSERT_EQ(AnswersForALinkTo(home / "archive/0"), REFUSED);
  const fs::path before = DevicePath("My Documents/linked before");
  fs::create_hard_link(home / "registry.ini", before);

  const struct {
    const char* change;
    std::function<fs::path()> make;  ///< Gives the file to link to.
    std::pair<int, int> answers;
  } cases[] = {
      {"a file added to a folder of the home",
       [&] {
         WriteHostFile(home / "archive/new", "new");
         return home / "archive/new";
       },
       REFUSED},
      {"a registry saved anew, which gives it a new identity",
       [&] {
         WriteHostFile(home / "registry.ini.new", "[settings] saved");
         fs::rename(home / "registry.ini.new", home / "registry.ini");
         return home / "registry.ini";
       },
       REFUSED},
      {"a folder made deep in the home, then renamed",
       [&] {
         WriteHostFile(home / "cache/a/b/c", "cached");
         fs::rename(home / "cache", home / "kept");
         return home / "kept/a/b/c";
       },
       REFUSED},
      {"a folder moved into a folder made after it",
       [&] {
         WriteHostFile(home / "one/two/file", "moved");
         fs::create_directory(home / "three");
         fs::rename(home / "one/two", home / "three/two");
         return home / "three/two/file";
       },
       REFUSED},
      {"a program put in place of the installed one",
       [&] {
         WriteHostFile(installed / "Harbix.new", "the next program");
         fs::rename(installed / "Harbix.new", installed / "Harbix");
         return installed / "Harbix";
       },
       READ_ONLY},
      {"a file in a folder added to the installed one",
       [&] {
         WriteHostFile(installed / "plugins/tool", "a tool");
         return installed / "plugins/tool";
       },
       READ_ONLY},
      {"a file that the home no longer holds",
       [&] {
         WriteHostFile(home / "archive/gone", "gone");
         LookAgain();
         fs::create_hard_link(home / "archive/gone", DevicePath("My Documents/kept"));
         fs::remove(home / "archive/gone");
         return DevicePath("My Documents/kept");
       },
       SERVED},
      {"a folder moved out of the home into the share",
       [&] {
         WriteHostFile(home / "outgoing/file", "given away");
         LookAgain();
         fs::rename(home / "outgoing", DevicePath("My Documents/outgoing"));
         return DevicePath("My Documents/outgoing/file");
       },
       SERVED},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.change);
    const fs::path file = each.make();
    EXPECT_EQ(AnswersForALinkTo(file), each.answers);
  }
  // The registry that was saved over is the home's no more, wherever a link to it lies.
  EXPECT_EQ(Client().Download("RETR My Documents/linked before"), "[settings]");
}

}  // namespace
}  // namespace harbix::test
