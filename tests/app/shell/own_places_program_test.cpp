// What the built program knows of its own places from the moment that it listens: the file that it
// runs from, and the files of a home that it may enter but not list.

#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include "platform/core/home.h"
#include "tests/support/ftp_client.h"
#include "tests/support/scratch_home.h"
#include "tests/support/server_process.h"

namespace harbix::test {
namespace {

namespace fs = std::filesystem;

/// Each in a session of its own: the program pauses a session after a refusal, and the test need
/// not wait for that.
void ExpectAnswers(uint16_t port, const std::vector<std::vector<Exchange>>& sessions) {
  for (const std::vector<Exchange>& exchanges : sessions) {
    CFtpClient client(port);
    client.LogIn();
    client.Converse(exchanges);
  }
}

const StoredSettings ANONYMOUS_MAY_DO_ALL = {{"SysRootFolder", "\\"},   {"AnonWrite", "true"},
                                             {"AnonOverwrite", "true"}, {"AnonRename", "true"},
                                             {"AnonDelete", "true"},    {"NetLoginsPerIp", "16"}};

TEST(OwnPlacesProgramTest, KnowsItsFileFromTheStartWhenItIsMovedAsideBeforeAnyChange) {
  // A copy on a storage card, where nothing else keeps clients away from it.
  const fs::path card = DevicePath("Storage Card");
  fs::create_directories(card);
  fs::copy_file(GetServerProgram(), card / "Harbix");
  const CServerProcess server(ANONYMOUS_MAY_DO_ALL, card / "Harbix");

  // As an upgrade that keeps the old file does, before any client has changed anything.
  fs::rename(card / "Harbix", card / "Harbix.old");
  WriteHostFile(card / "tool.sh", "#!/bin/sh\n");
  ExpectAnswers(server.GetPort(),
                {{{"RNFR /pub/Storage Card/tool.sh", 350}, {"RNTO /pub/Storage Card/Harbix", 553}},
                 {{"STOR /pub/Storage Card/Harbix", 550}},
                 {{"RNFR /pub/Storage Card/tool.sh", 350}, {"RNTO /pub/Storage Card/tool", 250}}});
  EXPECT_FALSE(fs::exists(card / "Harbix"));
}

TEST(OwnPlacesProgramTest, RefusesTheFilesOfAHomeThatItCannotList) {
  constexpr uid_t NOBODY = 65534;
  const fs::path home = os::GetHomeDirectory();
  const CReservedPort port;
  WriteRegistryForPort(port, "");
  StoreSettings(ANONYMOUS_MAY_DO_ALL);
  WriteHostFile(home / "secret.key", "the pass phrase");
  WriteHostFile(home / "cache/old", "kept deep in the home");
  WriteHostFile(DevicePath("My Documents/mine"), "the client's");
  ASSERT_FALSE(os::PrepareHome());
  for (const char* name : {"registry.ini", "secret.key", "cache/old"}) {
    fs::create_hard_link(home / name, DevicePath("My Documents") / fs::path(name).filename());
  }

  std::vector<std::string> before;
  if (geteuid() == 0) {  // Root lists any folder, so the program runs as somebody who may not.
    for (fs::path folder = home.parent_path(); folder != folder.root_path();
         folder = folder.parent_path()) {
      fs::permissions(folder, fs::perms::others_exec, fs::perm_options::add);
    }
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(home)) {
      ASSERT_EQ(lchown(entry.path().c_str(), NOBODY, NOBODY), 0) << entry.path();
    }
    ASSERT_EQ(chown(home.c_str(), NOBODY, NOBODY), 0);
    before = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  const struct {
    fs::path folder;
    int mine;                ///< What a file of the client's is answered.
    bool says_none = false;  ///< Whether the start says that no file is served.
  } cases[] = {
      // Nothing then tells which files the home keeps through links, so no file is served.
      {home, 550, true},
      // Only a file with another name may be one that the folder holds.
      {home / "cache", 200, false},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.folder);
    fs::permissions(each.folder, fs::perms::owner_write | fs::perms::owner_exec);
    const auto program = StartProgram(port, before);
    ASSERT_TRUE(port.HasListener()) << program->GetErrors();
    ExpectAnswers(port.Get(), {{{"RETR My Documents/registry.ini", 550}},
                               {{"SITE MD5 My Documents/secret.key", 550}},
                               {{"STOR My Documents/secret.key", 550}},
                               {{"DELE My Documents/registry.ini", 550}},
                               {{"SITE MD5 My Documents/old", 550}},
                               {{"SITE MD5 My Documents/mine", each.mine}}});
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0);
    EXPECT_EQ(program->GetErrors().find("cannot be listed (Permission denied), so the server "
                                        "cannot tell its own files") != std::string::npos,
              each.says_none)
        << program->GetErrors();
    fs::permissions(each.folder, fs::perms::owner_all);
  }
  EXPECT_EQ(ReadHostFile(home / "secret.key"), "the pass phrase");
  EXPECT_TRUE(fs::exists(home / "registry.ini"));
}

}  // namespace
}  // namespace harbix::test
