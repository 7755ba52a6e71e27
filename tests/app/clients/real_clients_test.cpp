// curl, lftp and Python's ftplib against the built program, one row of the table for each way of
// connecting. Every byte that crosses is compared.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/text.h"
#include "tests/app/clients/client_commands.h"
#include "tests/support/scratch_home.h"
#include "tests/support/server_process.h"
#include "tests/support/test_certificate.h"

namespace harbix::test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

/// Larger than every buffer between the file and the client, and than the socket's own.
constexpr size_t LARGE_SIZE = 24 << 20;

/// What clients get wrong first: blanks, a comma, and letters outside ASCII in two scripts.
constexpr const char* FOREIGN_NAME = "Grüße, 日本 ü.txt";

// Turns a row of the table into what the server finds stored when it starts. Certificate and key
// name one and the same file, because the identity file holds both. A clear row without mode Z
// gives an empty set.
StoredSettings GetServerSettings(const Route& route) {
  StoredSettings settings;
  if (route.security != Security::Clear) {
    const std::string identity = ToCodePage(SERVER_IDENTITY_FILE);
    settings = {{"SSLState", "true"}, {"SSLCertFile", identity}, {"SSLKeyFile", identity}};
  }
  // Has to follow the assignment above, which replaces the whole set and would drop this entry.
  if (route.mode_z) settings["SysDeflateState"] = "true";
  return settings;
}

// Gives each test a server of its own, configured for the row under test, and a client side next
// to it on the host.
class RealClientTest : public testing::TestWithParam<Route> {
 protected:
  // The order matters. The identity file must exist before its certificate can be copied out for
  // the clients, and the server is started last, when the files that its settings name are in
  // place.
  RealClientTest() {
    InstallServerIdentity();
    WriteHostFile(Certificate(), MakeCertificateFile());
    fs::create_directories(Local("back"));
    server_.emplace(GetServerSettings(GetParam()));
  }

  /// Runs the client to its end, fails the test unless it succeeds, and returns what it said.
  std::string Run(Operation operation, const fs::path& local, const std::string& remote) {
    const Route& route = GetParam();
    // The client is a separate process that gets the server's port and the certificate to trust.
    // It also has a scratch path for itself, which successive runs in one test share.
    CChildProcess client(MakeClientCommand(route, {server_->GetPort(), Certificate()}, operation,
                                           local, remote, ScratchPath("client")));
    const int status = client.Wait();
    // Both streams are joined, so the checks below need not know on which of them a client writes
    // its log.
    std::string said = client.GetOutput() + client.GetErrors();
    EXPECT_EQ(status, 0) << said;
    // Exit status 0 does not show that the connection was secured as the row asks, so the client's
    // own log has to say it. Rows without such evidence yield an empty string and skip the check.
    if (const std::string evidence = GetSecurityEvidence(route); !evidence.empty()) {
      EXPECT_THAT(said, HasSubstr(evidence));
    }
    // A transfer would succeed just as well uncompressed, so the server's reply to the change of
    // mode is looked for too.
    if (route.mode_z) {
      EXPECT_THAT(said, HasSubstr("Mode set to Z"));
    }
    if (route.ccc != ClearControl::No) {
      EXPECT_THAT(said, HasSubstr("> CCC"));
    }
    return said;
  }

  // Local is the client's side and Shared the server's. A bare remote name such as "up.bin" ends
  // up in, or comes from, Shared("up.bin").
  static fs::path Local(const std::string& name) { return ScratchPath("local") / name; }
  static fs::path Shared(const std::string& name) { return DevicePath("My Documents") / name; }

 private:
  static fs::path Certificate() { return ScratchPath("server.crt"); }

  /// Only the certificate part of the device's identity file, for the clients to trust.
  static std::string MakeCertificateFile() {
    // The count includes the end marker: found at offset 1000, its 26 characters make it 1026. The
    // search stops at the first marker, so what follows that certificate, the key among it, is
    // left out.
    const std::string pem = ReadHostFile(DevicePath("server.pem"));
    const std::string end = "-----END CERTIFICATE-----\n";
    return pem.substr(0, pem.find(end) + end.size());
  }

  // Optional only so that the constructor can prepare the files before the server starts.
  std::optional<CServerProcess> server_;
};

// Downloads go to a directory of their own, so that the file just uploaded cannot pass for the one
// that came back. Contents are compared inside EXPECT_TRUE, which keeps 24 MiB of random bytes out
// of a failure message.
TEST_P(RealClientTest, MovesEmptyLargeAndForeignNamedFilesBothWays) {
  const std::pair<std::string, std::string> files[] = {
      {"empty", ""}, {"large.bin", RandomBytes(LARGE_SIZE)}, {FOREIGN_NAME, "text\r\nmore\n"}};
  for (const auto& [name, contents] : files) {
    WriteHostFile(Local(name), contents);
    Run(Operation::Upload, Local(name), name);
    EXPECT_TRUE(ReadHostFile(Shared(name)) == contents) << name;

    const fs::path back = Local("back") / name;
    Run(Operation::Download, back, name);
    // Existence is asked for separately, since for the empty file equal contents say little about
    // whether the client created it.
    EXPECT_TRUE(fs::exists(back) && ReadHostFile(back) == contents) << name;
  }
}

// Each direction begins with a true prefix at the receiving end: 1,000,000 of 3,000,000 bytes for
// the download, 1,234,567 for the upload. The whole matches only if the rest is joined on at
// exactly that offset.
TEST_P(RealClientTest, ResumesBothWays) {
  const std::string contents = RandomBytes(3'000'000, 2);
  WriteHostFile(Shared("down.bin"), contents);
  WriteHostFile(Local("down.bin"), contents.substr(0, 1'000'000));
  Run(Operation::ResumeDownload, Local("down.bin"), "down.bin");
  EXPECT_TRUE(ReadHostFile(Local("down.bin")) == contents);

  WriteHostFile(Local("up.bin"), contents);
  WriteHostFile(Shared("up.bin"), contents.substr(0, 1'234'567));
  Run(Operation::ResumeUpload, Local("up.bin"), "up.bin");
  EXPECT_TRUE(ReadHostFile(Shared("up.bin")) == contents);
}

// One client session breaks off the large file and then fetches a small one, which shows that the
// control connection is still in step after the abort. The local path names the small file; the
// bytes of the broken transfer are expected beside it in "part".
TEST_P(RealClientTest, AbortsADownloadAndGoesOn) {
  const std::string contents = RandomBytes(LARGE_SIZE, 3);
  WriteHostFile(Shared("large.bin"), contents);
  WriteHostFile(Shared("after.txt"), "after");
  const std::string said = Run(Operation::AbortDownload, Local("after.txt"), "large.bin");

  EXPECT_EQ(ReadHostFile(Local("after.txt")), "after");
  const std::string part = ReadHostFile(Local("part"));
  // What arrived must be an unbroken beginning of the file, and shorter than the file, or the
  // transfer was over before the abort took effect.
  EXPECT_TRUE(contents.starts_with(part)) << part.size();
  EXPECT_LT(part.size(), contents.size());
  // The aborted transfer and the abort command are answered one after the other, 426 first and
  // then 226. A client that reads only one of them would take the other for the reply to its next
  // command.
  if (GetParam().client == Client::Ftplib) {
    EXPECT_THAT(said, HasSubstr("426 Connection closed; transfer aborted. | 226"));
  }
  if (GetParam().client == Client::Lftp) {
    EXPECT_THAT(said, HasSubstr("---> ABOR"));
  }
  EXPECT_TRUE(ReadHostFile(Shared("large.bin")) == contents);
}

/// Once TLS on the control connection has ended, a client's next read decides whether it takes the
/// end for that of the connection. One success may be luck.
class ClearingTest : public RealClientTest {};

TEST_P(ClearingTest, DownloadsTenTimesInARow) {
  constexpr int ATTEMPTS = 10;
  const std::string contents = RandomBytes(100'000, 4);
  WriteHostFile(Shared("small.bin"), contents);
  const fs::path back = Local("back") / "small.bin";
  for (int attempt = 1; attempt <= ATTEMPTS; ++attempt) {
    SCOPED_TRACE(attempt);
    // Without this, the file of the previous attempt would satisfy the check below even if nothing
    // arrived. As an example of what repeating gains, a client that got it right half of the time
    // would pass all ten attempts about once in 1024 runs.
    fs::remove(back);
    Run(Operation::Download, back, "small.bin");
    EXPECT_TRUE(fs::exists(back) && ReadHostFile(back) == contents);
  }
}

// The arrays are indexed by the enumerators' values, so they must keep the order of the enums.
// Route{Lftp, Active, Tls12, true} becomes "LftpActiveTls12ModeZ". Names must differ within a
// suite and use only letters and digits here, or GoogleTest refuses them.
std::string NameRow(const testing::TestParamInfo<Route>& row) {
  static constexpr const char* CLIENTS[] = {"Curl", "Lftp", "Ftplib"};
  static constexpr const char* SECURITIES[] = {"Clear", "Tls12", "Tls13"};
  static constexpr const char* CLEAR_CONTROLS[] = {"", "CccServerEnds", "CccBothEnd"};
  const Route& route = row.param;
  return std::string(CLIENTS[static_cast<int>(route.client)]) +
         (route.data == DataMode::Passive ? "Passive" : "Active") +
         SECURITIES[static_cast<int>(route.security)] + (route.mode_z ? "ModeZ" : "") +
         CLEAR_CONTROLS[static_cast<int>(route.ccc)];
}

using enum Client;
using enum DataMode;
using enum Security;
using enum ClearControl;

// After client, data mode and security, the fourth value asks for mode Z and the fifth for the way
// TLS is ended on the control connection. Only lftp rows use mode Z. Each row runs all the tests
// of RealClientTest.
INSTANTIATE_TEST_SUITE_P(
    Table, RealClientTest,
    // This curl leaves an active data connection unsecured and fails.
    testing::Values(Route{Curl, Passive, Clear}, Route{Curl, Active, Clear},
                    Route{Curl, Passive, Tls12}, Route{Curl, Passive, Tls13},
                    Route{Curl, Passive, Tls13, false, ServerEnds},
                    Route{Curl, Passive, Tls12, false, BothEnd}, Route{Lftp, Passive, Clear},
                    Route{Lftp, Active, Clear}, Route{Lftp, Passive, Tls12},
                    Route{Lftp, Active, Tls13}, Route{Lftp, Passive, Clear, true},
                    Route{Lftp, Active, Clear, true}, Route{Lftp, Passive, Tls13, true},
                    Route{Lftp, Active, Tls12, true}, Route{Lftp, Passive, Tls12, false, BothEnd},
                    Route{Lftp, Active, Tls13, false, BothEnd}, Route{Ftplib, Passive, Clear},
                    Route{Ftplib, Active, Clear}, Route{Ftplib, Passive, Tls12},
                    Route{Ftplib, Active, Tls12}, Route{Ftplib, Passive, Tls13},
                    Route{Ftplib, Active, Tls13}, Route{Ftplib, Active, Tls13, false, BothEnd}),
    NameRow);

// These rows run only the repeated download, because tests belong to the fixture they are declared
// with and are not inherited by ClearingTest. All of them clear the control connection, so Run
// also looks for the CCC command each time.
INSTANTIATE_TEST_SUITE_P(Ccc, ClearingTest,
                         testing::Values(Route{Lftp, Passive, Tls12, false, BothEnd},
                                         Route{Lftp, Passive, Tls13, false, BothEnd},
                                         Route{Lftp, Active, Tls12, false, BothEnd},
                                         Route{Lftp, Active, Tls13, false, BothEnd},
                                         Route{Curl, Passive, Tls13, false, ServerEnds},
                                         Route{Curl, Passive, Tls12, false, BothEnd},
                                         Route{Ftplib, Passive, Tls12, false, BothEnd}),
                         NameRow);

}  // namespace
}  // namespace harbix::test
