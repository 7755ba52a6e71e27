// The server's own files in a share: its TLS key and certificate, the user file, the files in its
// home and the program that it is installed as.

#include "engine/vfs/share_points.h"
#include "platform/core/home.h"
#include "tests/engine/session/session_fixture.h"
#include "tests/support/test_certificate.h"

namespace harbix::test {
namespace {

namespace fs = std::filesystem;

/// The whole device is shared, as with a root of "\", and the server's files lie in \Windows.
class ServerFilesTest : public SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    RemoveAllSharePoints();
    AddSharePoint(u"pub", u"\\", /*home=*/false);

    const Identity identity = MakeIdentity();
    for (const auto& [name, contents] :
         std::map<std::string, std::string>{{"server.key", identity.key},
                                            {"server.crt", identity.certificate},
                                            {"both.pem", identity.certificate + identity.key},
                                            {"TarvelFTP.dat", "users"},
                                            {"notes.txt", "notes"}}) {
      Keep(DevicePath("Windows/" + name), contents);
    }
    UseServerFiles(u"\\Windows\\server.crt", u"\\Windows\\server.key");
  }

  void UseServerFiles(CStringView certificate, CStringView key,
                      CStringView users = u"\\Windows\\TarvelFTP.dat") {
    host.Set(setting::SSL_CERT_FILE, certificate);
    host.Set(setting::SSL_KEY_FILE, key);
    host.Set(setting::PASSWORD_FILE, users);
  }

  /// Writes a host file that `ExpectUntouched` watches.
  void Keep(const fs::path& path, const std::string& contents) {
    WriteHostFile(path, contents);
    originals_[path] = contents;
  }

  /// As if the file in \Windows had never been made.
  void Remove(const std::string& name) {
    fs::remove(DevicePath("Windows/" + name));
    originals_.erase(DevicePath("Windows/" + name));
  }

  /// Fails the test unless every file kept is as it was, and puts back what is not.
  void ExpectUntouched() {
    for (const auto& [path, contents] : originals_) {
      if (fs::exists(path) && ReadHostFile(path) == contents) continue;
      ADD_FAILURE() << path << " has changed";
      WriteHostFile(path, contents);
    }
  }

  /// Every way to read or change a file, each with the reply that a refused file gets.
  void ExpectSealed(const std::string& path, bool readable) {
    SCOPED_TRACE(path);
    std::vector<std::vector<Exchange>> attempts = {
        {{"STOR " + path, 550}},
        {{"APPE " + path, 550}},
        {{"DELE " + path, 550}},
        {{"RNFR " + path, 550}, {"RNTO " + path + ".old", 503}},
        {{"MDTM 20000101000000 " + path, 550}},
    };
    if (!readable) attempts.push_back({{"RETR " + path, 550}, {"SITE MD5 " + path, 550}});
    for (const std::vector<Exchange>& attempt : attempts) {
      Converse(attempt);
      ExpectUntouched();
    }
  }

 private:
  std::map<fs::path, std::string> originals_;
};

TEST_F(ServerFilesTest, NoClientReadsOrChangesASecret) {
  const struct {
    std::string path;
    CStringView certificate;
    CStringView key;
  } cases[] = {
      {"Windows/server.key", u"\\Windows\\server.crt", u"\\Windows\\server.key"},
      {"Windows/TarvelFTP.dat", u"\\Windows\\server.crt", u"\\Windows\\server.key"},
      {"Windows/both.pem", u"\\Windows\\both.pem", u""},  // The key is read from the certificate.
  };
  for (const auto& each : cases) {
    UseServerFiles(each.certificate, each.key);
    ExpectSealed(each.path, /*readable=*/false);
  }
  ExpectUntouched();
}

TEST_F(ServerFilesTest, TheCertificateIsPublicButFixed) {
  EXPECT_EQ(Client().Download("RETR Windows/server.crt"),
            ReadHostFile(DevicePath("Windows/server.crt")));
  EXPECT_EQ(Client().Ask("SITE MD5 Windows/server.crt").code, 200);
  ExpectSealed("Windows/server.crt", /*readable=*/true);
  ExpectUntouched();
}

TEST_F(ServerFilesTest, NoNameOnTheWayToAServerFileCanBeTaken) {
  // A new device has no user file yet, and a key may be meant for a folder still to be made.
  Remove("TarvelFTP.dat");
  UseServerFiles(u"\\Windows\\server.crt", u"\\Windows\\Keys\\server.key");
  Client().Upload("STOR Windows/mine", "mine");
  Converse({{"MKD Windows/staging", 257}});
  Client().Upload("STOR Windows/staging/server.key", "the client's own key");

  const std::vector<std::vector<Exchange>> attempts = {
      {{"STOR Windows/TarvelFTP.dat", 550}},
      {{"MKD Windows/TarvelFTP.dat", 550}},
      {{"RNFR Windows/mine", 350}, {"RNTO Windows/TarvelFTP.dat", 553}},
      {{"MKD Windows/Keys", 550}},
      {{"RNFR Windows/staging", 350}, {"RNTO Windows/Keys", 553}},
  };
  for (const std::vector<Exchange>& attempt : attempts) {
    Converse(attempt);
    for (const std::string name : {"Windows/TarvelFTP.dat", "Windows/Keys"}) {
      if (!fs::exists(DevicePath(name))) continue;
      ADD_FAILURE() << attempt.back().command << " made " << name;
      fs::remove_all(DevicePath(name));
    }
  }
  // Either would carry the certificate away, and leave its name free for another.
  Converse({{"RNFR Windows", 550}, {"RMD Windows", 550}});
  ExpectUntouched();
}

TEST_F(ServerFilesTest, EveryWayToTheSameFileIsRefused) {
  fs::create_directory_symlink(DevicePath("Windows"), DevicePath("Card"));
  fs::create_hard_link(DevicePath("Windows/server.key"), DevicePath("My Documents/key copy"));
  for (const std::string path : {"Card/server.key", "/pub//Windows/./server.key",
                                 "Windows/../Card/TarvelFTP.dat", "My Documents/key copy"}) {
    ExpectSealed(path, /*readable=*/false);
  }
  ExpectSealed("Card/server.crt", /*readable=*/true);

  // The settings may name the files by another way, and a share may have another root.
  UseServerFiles(u"Card\\\\server.crt", u"\\Card\\server.key", u"\\Card\\TarvelFTP.dat");
  for (const std::string path : {"Windows/server.key", "Windows/TarvelFTP.dat"}) {
    ExpectSealed(path, /*readable=*/false);
  }
  Converse({{"RNFR Windows", 550}, {"RNFR Windows/server.crt", 550}});
  UseServerFiles(u"\\Windows\\server.crt", u"\\Windows\\server.key");
  RemoveAllSharePoints();
  AddSharePoint(u"pub", u"\\Card\\", /*home=*/false);
  ExpectSealed("/pub/server.key", /*readable=*/false);
  ExpectSealed("/pub/server.crt", /*readable=*/true);
  ExpectUntouched();
}

TEST_F(ServerFilesTest, ASettingNamesItsFileAsAClientsPathWould) {
  const struct {
    CStringView certificate;
    CStringView key;
    CStringView users;
  } spellings[] = {
      {u"/Windows/server.crt", u"/Windows/server.key", u"/Windows/TarvelFTP.dat"},
      {u"\\Windows\\.\\server.crt", u"\\Windows\\.\\server.key", u"Windows\\.\\TarvelFTP.dat"},
      {u"\\Windows\\..\\Windows\\server.crt", u"\\..\\Windows\\server.key",
       u"\\Windows\\x\\..\\TarvelFTP.dat"},
  };
  for (const auto& each : spellings) {
    UseServerFiles(each.certificate, each.key, each.users);
    ExpectSealed("Windows/server.key", /*readable=*/false);
    ExpectSealed("Windows/TarvelFTP.dat", /*readable=*/false);
    ExpectSealed("Windows/server.crt", /*readable=*/true);
  }
  ExpectUntouched();
}

TEST_F(ServerFilesTest, NoClientReadsOrChangesTheFilesInTheHome) {
  // A storage card that leads to the folder that holds the home, as sharing one's own folder does.
  const fs::path home = os::GetHomeDirectory();
  fs::create_directory_symlink(home.parent_path(), DevicePath("Above"));
  const std::string in_home = "Above/" + home.filename().string() + "/";
  for (const std::string name : {"registry.ini", "secret.key", "anything else"}) {
    Keep(home / name, "the program's own " + name);
    ExpectSealed(in_home + name, /*readable=*/false);
  }
  Converse({{"STOR " + in_home + "new", 550},
            {"MKD " + in_home + "new", 550},
            {"CWD " + in_home, 250},
            {"STOU", 550},
            {"CWD /pub", 250}});
  EXPECT_EQ(std::distance(fs::directory_iterator(home), fs::directory_iterator()), 4);

  // Neither the home nor a folder on the way to it moves, nor the device folder inside it.
  fs::create_directory_symlink(home.parent_path().parent_path(), DevicePath("Beyond"));
  Converse({{"RNFR " + in_home + "device", 550},
            {"RNFR " + in_home, 550},
            {"RNFR Beyond/" + home.parent_path().filename().string(), 550},
            {"NOOP", 200}});

  // The device inside the home is the device, served as ever.
  Client().Upload("STOR " + in_home + "device/My Documents/a.txt", "a");
  EXPECT_EQ(Client().Download("RETR " + in_home + "device/My Documents/a.txt"), "a");
  EXPECT_EQ(ReadFile("a.txt"), "a");
  ExpectUntouched();
}

TEST_F(ServerFilesTest, AFileThatTheHomeHoldsThroughALinkIsTheHomesOwn) {
  // An owner may keep the registry elsewhere, even in a folder that clients see.
  const fs::path registry = os::GetHomeDirectory() / "registry.ini";
  Keep(DevicePath("My Documents/settings.ini"), "[settings]");
  Keep(DevicePath("My Documents/other.ini"), "[other]");
  fs::create_symlink(DevicePath("My Documents/settings.ini"), registry);
  ExpectSealed("My Documents/settings.ini", /*readable=*/false);
  EXPECT_EQ(Client().Download("RETR My Documents/other.ini"), "[other]");

  // A link in the home to a folder makes nothing of that folder the program's.
  fs::remove(registry);
  fs::create_directory_symlink(DevicePath("My Documents"), registry);
  EXPECT_EQ(Client().Download("RETR My Documents/settings.ini"), "[settings]");
  fs::remove(registry);
  ExpectUntouched();
}

TEST_F(ServerFilesTest, AHardLinkIsTheFileThatItNamesWhereverItLies) {
  const fs::path home = os::GetHomeDirectory();
  const fs::path installed = DevicePath("Program Files/Tarvel FTP");
  Keep(home / "registry.ini", "[settings]");
  Keep(home / "secret.key", "the pass phrase");
  Keep(home / "cache/old", "kept deep in the home");
  Keep(installed / "Harbix", "the program");
  Keep(installed / "lib/helper", "its helper");
  const struct {
    fs::path file;
    std::string link;
    bool readable;
  } cases[] = {
      {home / "registry.ini", "reg.ini", false},  {home / "secret.key", "key", false},
      {home / "cache/old", "old", false},         {installed / "Harbix", "program", true},
      {installed / "lib/helper", "helper", true},
  };
  for (const auto& each : cases) {
    const std::string link = "My Documents/" + each.link;
    fs::create_hard_link(each.file, DevicePath(link));
    ExpectSealed(link, each.readable);
    if (each.readable) {
      EXPECT_EQ(Client().Download("RETR " + link), ReadHostFile(each.file));
    }
  }

  // A file that only looks the same is the client's.
  Client().Upload("STOR My Documents/copy", "[settings]");
  EXPECT_EQ(Client().Download("RETR My Documents/copy"), "[settings]");
  Converse({{"DELE My Documents/copy", 250}});
  ExpectUntouched();
}

TEST_F(ServerFilesTest, TheInstalledProgramCanBeReadButNeverChanged) {
  const std::string folder = "Program Files/Tarvel FTP";
  Converse({{"RMD " + folder, 550}});
  ASSERT_TRUE(fs::is_directory(DevicePath(folder)));

  Keep(DevicePath(folder + "/Harbix"), "the program");
  Keep(DevicePath(folder + "/readme.txt"), "how to");
  fs::create_directory(DevicePath(folder + "/lib"));
  EXPECT_EQ(Client().Download("RETR " + folder + "/Harbix"), "the program");
  EXPECT_EQ(Client().Ask("SITE MD5 " + folder + "/readme.txt").code, 200);
  fs::create_directory_symlink(DevicePath("Program Files"), DevicePath("Programs"));
  for (const std::string& path :
       {folder + "/Harbix", folder + "/readme.txt", std::string("Programs/Tarvel FTP/Harbix")}) {
    ExpectSealed(path, /*readable=*/true);
  }
  Client().Upload("STOR My Documents/mine", "mine");
  Converse({{"STOR " + folder + "/new", 550},
            {"MKD " + folder + "/new", 550},
            {"MDTM 20000101000000 " + folder + "/lib", 550},
            {"RMD " + folder + "/lib", 550},
            {"RNFR " + folder + "/lib", 550},
            {"RNFR My Documents/mine", 350},
            {"RNTO " + folder + "/mine", 553},
            {"RNFR " + folder, 550},
            {"RNFR Programs/Tarvel FTP", 550},
            {"RNFR Program Files", 550},
            {"CWD " + folder, 250},
            {"STOU", 550},
            {"CWD /pub", 250}});
  EXPECT_EQ(std::distance(fs::directory_iterator(DevicePath(folder)), fs::directory_iterator()), 3);
  EXPECT_TRUE(fs::is_directory(DevicePath(folder + "/lib")));

  // The other folders of Program Files are the client's to change.
  Converse({{"MKD Program Files/Other", 257}});
  Client().Upload("STOR Program Files/Other/a", "a");
  Converse({{"RNFR Program Files/Other/a", 350},
            {"RNTO Program Files/Other/b", 250},
            {"DELE Program Files/Other/b", 250},
            {"RNFR Program Files/Other", 350},
            {"RNTO Program Files/Another", 250},
            {"RMD Program Files/Another", 250}});

  // The identity that the wizard makes lies in the same folder: its key stays secret there.
  for (const std::string name : {"server.crt", "server.key"}) {
    Keep(DevicePath(folder) / name, ReadHostFile(DevicePath("Windows") / name));
  }
  UseServerFiles(u"\\Program Files\\Tarvel FTP\\server.crt",
                 u"\\Program Files\\Tarvel FTP\\server.key");
  Converse({{"RETR " + folder + "/server.key", 550}, {"SITE MD5 " + folder + "/server.key", 550}});
  EXPECT_EQ(Client().Download("RETR " + folder + "/server.crt"),
            ReadHostFile(DevicePath("Windows/server.crt")));
  ExpectUntouched();
}

TEST_F(ServerFilesTest, EveryOtherFileIsServedAsBefore) {
  const std::string key = ReadHostFile(DevicePath("Windows/server.key"));
  EXPECT_EQ(Client().Download("RETR Windows/notes.txt"), "notes");
  Client().Upload("APPE Windows/notes.txt", " and more");
  Client().Upload("STOR Windows/SERVER.KEY", "another");
  Client().Upload("STOR Windows/server.key.old", "older");
  EXPECT_EQ(Client().Download("RETR Windows/SERVER.KEY"), "another");
  Converse({{"RNFR Windows/notes.txt", 350},
            {"RNTO Windows/renamed.txt", 250},
            {"DELE Windows/server.key.old", 250},
            {"MKD Windows/sub", 257},
            {"RNFR Windows/sub", 350},
            {"RNTO Windows/sub2", 250},
            {"RMD Windows/sub2", 250}});
  EXPECT_EQ(ReadHostFile(DevicePath("Windows/renamed.txt")), "notes and more");

  // They are listed and tell their size and time, as any file does.
  EXPECT_THAT(Client().Download("NLST Windows"), testing::HasSubstr("server.key"));
  EXPECT_EQ(Ask("SIZE Windows/server.key"), "213 " + std::to_string(key.size()));
  EXPECT_EQ(Client().Ask("MDTM Windows/TarvelFTP.dat").code, 213);
  EXPECT_EQ(ReadHostFile(DevicePath("Windows/server.key")), key);
}

}  // namespace
}  // namespace harbix::test
