// The server's own files in a share: its TLS key and certificate, and the user file.

#include "engine/vfs/share_points.h"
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
      WriteHostFile(DevicePath("Windows/" + name), contents);
      originals_[name] = contents;
    }
    UseServerFiles(u"\\Windows\\server.crt", u"\\Windows\\server.key");
  }

  void UseServerFiles(CStringView certificate, CStringView key,
                      CStringView users = u"\\Windows\\TarvelFTP.dat") {
    host.Set(setting::SSL_CERT_FILE, certificate);
    host.Set(setting::SSL_KEY_FILE, key);
    host.Set(setting::PASSWORD_FILE, users);
  }

  /// As if the file had never been made.
  void Remove(const std::string& name) {
    fs::remove(DevicePath("Windows/" + name));
    originals_.erase(name);
  }

  /// Fails the test unless every file in \Windows is as it was, and puts back what is not.
  void ExpectUntouched() {
    for (const auto& [name, contents] : originals_) {
      const fs::path path = DevicePath("Windows/" + name);
      if (fs::exists(path) && ReadHostFile(path) == contents) continue;
      ADD_FAILURE() << name << " has changed";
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
  std::map<std::string, std::string> originals_;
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
