// The files that the built program reads for itself, and the program's own file, seen by its
// clients.

#include <gmock/gmock.h>

#include "app/users/user_file.h"
#include "engine/access/session_user.h"
#include "tests/support/ftp_client.h"
#include "tests/support/scratch_home.h"
#include "tests/support/server_process.h"
#include "tests/support/test_certificate.h"

namespace harbix::test {
namespace {

namespace fs = std::filesystem;

/// The whole device is shared, anonymous may do anything that the server allows, and a refusal
/// costs the client no pause.
const StoredSettings WHOLE_DEVICE = {{"SysRootFolder", "\\"}, {"SysCmdTimeout", "0"}};

// Each round proves two things about one spelling of the same three files: the server finds them,
// and it recognises them when a client asks for them by their plain path.
TEST(OwnFilesTest, UsesAndGuardsTheFilesThatItsSettingsNameInAnySpelling) {
  const Identity identity = MakeIdentity();
  WriteHostFile(DevicePath("Windows/server.crt"), identity.certificate);
  WriteHostFile(DevicePath("Windows/server.key"), identity.key);
  ASSERT_TRUE(
      WriteUserFile(u"\\Windows\\users.dat", {{u"ann", MakeVerifier(u"secret"), FTP_RIGHT_WRITE}}));

  const StoredSettings spellings[] = {
      {{"SSLCertFile", "/Windows/server.crt"},
       {"SSLKeyFile", "/Windows/server.key"},
       {"PasswordFile", "/Windows/users.dat"}},
      {{"SSLCertFile", "\\Windows\\.\\server.crt"},
       {"SSLKeyFile", "\\Windows\\.\\server.key"},
       {"PasswordFile", "Windows\\\\.\\users.dat"}},
      {{"SSLCertFile", "\\Windows\\..\\Windows\\server.crt"},
       {"SSLKeyFile", "\\Windows\\..\\Windows\\server.key"},
       {"PasswordFile", "\\..\\Windows\\users.dat"}},
  };
  for (const StoredSettings& spelling : spellings) {
    SCOPED_TRACE(spelling.at("SSLKeyFile"));
    // The second call adds to what the first one stored; were it to replace it, the root would no
    // longer be the whole device and the paths below would not lead to the files.
    StoreSettings(WHOLE_DEVICE);
    StoreSettings(spelling);
    CServerProcess server(StoredSettings{{"SSLState", "true"}});

    CFtpClient ann(server.GetPort());
    // Succeeds only if the server loaded the certificate and the key, and the login after it only
    // if it found the user file.
    ann.Secure();
    ann.LogIn("ann", "secret");

    CFtpClient anonymous(server.GetPort());
    anonymous.LogIn();
    // Anonymous has every right here, so these refusals can only come from the guard on the
    // server's own files.
    anonymous.Converse({{"RETR Windows/server.key", 550},
                        {"RETR Windows/users.dat", 550},
                        {"DELE Windows/server.key", 550},
                        {"DELE Windows/users.dat", 550}});
    // The certificate is handed to every TLS client anyway, so it may be read, unlike the key.
    EXPECT_EQ(anonymous.Download("RETR Windows/server.crt"), identity.certificate);
    EXPECT_THAT(server.GetProcess().GetErrors(), testing::Not(testing::HasSubstr("TLS")));
  }
  EXPECT_EQ(ReadHostFile(DevicePath("Windows/server.key")), identity.key);
}

TEST(OwnFilesTest, NoClientChangesTheProgramThatRuns) {
  const fs::path program = ScratchPath("bin/Harbix");
  fs::create_directories(program.parent_path());
  fs::copy_file(GetServerProgram(), program);
  const std::string contents = ReadHostFile(program);
  fs::create_directories(DevicePath());
  // The copy of the program lies outside the device folder; the link brings it into the shared
  // tree, so the guard has to see through a link.
  fs::create_directory_symlink(ScratchPath(), DevicePath("Host"));
  StoreSettings(WHOLE_DEVICE);
  CServerProcess server(StoredSettings{}, program);

  CFtpClient client(server.GetPort());
  client.LogIn();
  // Reading is allowed, only changes are refused. The comparison is a plain bool because EXPECT_EQ
  // would print the whole binary on failure.
  EXPECT_TRUE(client.Download("RETR Host/bin/Harbix") == contents);
  // The folder above the program is refused too, since renaming it would move the program along
  // with it.
  client.Converse({{"STOR Host/bin/Harbix", 550},
                   {"APPE Host/bin/Harbix", 550},
                   {"DELE Host/bin/Harbix", 550},
                   {"MDTM 20000101000000 Host/bin/Harbix", 550},
                   {"RNFR Host/bin/Harbix", 550},
                   {"RNFR Host/bin", 550},
                   {"RMD Host/bin", 550}});

  // What lies beside it is the client's.
  client.Upload("STOR Host/bin/notes.txt", "notes");
  client.Converse({{"DELE Host/bin/notes.txt", 250}});
  EXPECT_TRUE(ReadHostFile(program) == contents);
}

TEST(OwnFilesTest, TheNameOfTheProgramThatRunsStaysTakenOnceItsFileIsGone) {
  const fs::path program = ScratchPath("bin/Harbix");
  fs::create_directories(program.parent_path());
  fs::copy_file(GetServerProgram(), program);
  fs::create_directories(DevicePath());
  fs::create_directory_symlink(ScratchPath(), DevicePath("Host"));
  StoreSettings(WHOLE_DEVICE);
  CServerProcess server(StoredSettings{}, program);
  // The process runs on without its file, so from here on no file is left at that path to compare
  // with, and only the name can be guarded.
  fs::remove(program);  // As an uninstall, or an update that puts a new file in its place, does.

  CFtpClient client(server.GetPort());
  client.LogIn();
  client.Upload("STOR Host/bin/mine", "the client's program");
  // Renaming the client's own file is accepted at RNFR with 350 and fails only at RNTO with 553,
  // where the taken name comes in. RNFR on the folder fails at once.
  client.Converse({{"STOR Host/bin/Harbix", 550},
                   {"APPE Host/bin/Harbix", 550},
                   {"MKD Host/bin/Harbix", 550},
                   {"RNFR Host/bin/mine", 350},
                   {"RNTO Host/bin/Harbix", 553},
                   {"RNFR Host/bin", 550},
                   {"RMD Host/bin", 550}});
  EXPECT_FALSE(fs::exists(program));

  // The rest of the folder is still the client's.
  client.Converse(
      {{"RNFR Host/bin/mine", 350}, {"RNTO Host/bin/other", 250}, {"DELE Host/bin/other", 250}});
}

}  // namespace
}  // namespace harbix::test
