// The service under many clients at once, under clients that break off at every step, and under
// input that no client would send. Whatever happens, it goes on serving, keeps no descriptor of a
// client that has gone, and never calls a damaged upload a success.

#include <filesystem>
#include <random>

#include <fmt/format.h>

#include "tests/engine/session/session_fixture.h"
#include "tests/support/full_disk.h"
#include "tests/support/wait.h"

namespace harbix::test {
namespace {

namespace fs = std::filesystem;

size_t CountOpenDescriptors() {
  return static_cast<size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), {}));
}

class FaultsTest : public SessionFixture {
 protected:
  static constexpr int MANY = 64;

  void SetUp() override {
    const CString sessions = FromCodePage(fmt::format("{}", MANY + 8));
    Restart({{setting::NET_MAX_CONNECTION, sessions}, {setting::NET_LOGINS_PER_IP, sessions}});
    descriptors_before_ = CountOpenDescriptors();
  }

  /// A new client can still log in and move a file both ways.
  void ExpectStillServes() {
    CFtpClient client = Connect();
    client.LogIn();
    const std::string contents = RandomBytes(100'000, 99);
    client.Upload("STOR check", contents);
    EXPECT_EQ(client.Download("RETR check"), contents);
    client.Converse({{"QUIT", 221}});
  }

  /// Once every client of the test has gone, and the service with it, it serves as before and
  /// holds no more descriptors than it did at the start.
  void ExpectServesAsBefore() {
    ExpectStillServes();
    host.TickUntil([&] { return CountOpenDescriptors() <= descriptors_before_; });
  }

 private:
  size_t descriptors_before_ = 0;
};

TEST_F(FaultsTest, SixtyFourClientsMoveTheirFilesAtOnce) {
  std::vector<CFtpClient> clients;
  std::vector<std::string> contents;
  for (int i = 0; i < MANY; ++i) {
    clients.push_back(Connect());
    clients.back().LogIn();
    contents.push_back(RandomBytes(50'000 + 7'919 * i, i));
  }

  // Every upload is under way before any of them ends, and their blocks take turns.
  std::vector<CPeer> uploads;
  uploads.reserve(MANY);
  for (int i = 0; i < MANY; ++i) uploads.push_back(clients[i].Begin(fmt::format("STOR f{}", i)));
  constexpr size_t BLOCK = 16 << 10;
  for (size_t offset = 0; offset < contents.back().size(); offset += BLOCK) {
    for (int i = 0; i < MANY; ++i) {
      if (offset < contents[i].size()) uploads[i].Send(contents[i].substr(offset, BLOCK));
    }
  }
  for (int i = 0; i < MANY; ++i) EXPECT_EQ(clients[i].Finish(uploads[i]), 226) << i;

  std::vector<CPeer> downloads;
  downloads.reserve(MANY);
  for (int i = 0; i < MANY; ++i) downloads.push_back(clients[i].Begin(fmt::format("RETR f{}", i)));
  for (int i = 0; i < MANY; ++i) {
    EXPECT_EQ(downloads[i].ReceiveToEnd(), contents[i]) << i;
    EXPECT_EQ(clients[i].Finish(downloads[i]), 226) << i;
    EXPECT_EQ(ReadFile(fmt::format("f{}", i)), contents[i]) << i;
  }
  uploads.clear();
  downloads.clear();
  clients.clear();
  ExpectServesAsBefore();
}

TEST_F(FaultsTest, TwoThousandTransfersDoNotUseUpTheDataPorts) {
  // A few ports, well away from those that the system hands out, serve all of them.
  std::mt19937 random(std::random_device{}());
  const auto low = static_cast<uint16_t>(std::uniform_int_distribution(20000, 29000)(random));
  CSocketEngine::SetPortRange(low, low + 8);
  CSocketEngine::SetUsePortRange(true);

  const std::string contents = RandomBytes(4096);
  WriteFile("small", contents);
  for (int i = 0; i < 2000; ++i) {
    if (i % 2 == 0) {
      ASSERT_EQ(Client().Download("RETR small"), contents) << i;
    } else {
      Client().Upload("STOR small", contents);
    }
    ASSERT_FALSE(testing::Test::HasFailure()) << "transfer " << i;
  }
  EXPECT_EQ(ReadFile("small"), contents);
  CSocketEngine::SetUsePortRange(false);
  ExpectServesAsBefore();
}

/// Where a client stops: it either resets the connections there, or stays and says nothing more.
struct Breaking {
  const char* stage;
  std::function<std::vector<CPeer>(FaultsTest&, CFtpClient&)> go_there;
};

class BreakOffTest : public FaultsTest, public testing::WithParamInterface<bool> {
 public:
  static std::vector<Breaking> Stages() {
    return {
        {"before the greeting is read", [](auto&, auto&) { return std::vector<CPeer>{}; }},
        {"inside a command line",
         [](auto&, CFtpClient& client) {
           client.GetControl().Send("US");
           return std::vector<CPeer>{};
         }},
        {"after the user name",
         [](auto&, CFtpClient& client) {
           client.Converse({{"USER anonymous", 331}});
           return std::vector<CPeer>{};
         }},
        {"after AUTH",
         [](auto&, CFtpClient& client) {
           client.Converse({{"AUTH TLS", 234}});
           return std::vector<CPeer>{};
         }},
        {"inside the handshake",
         [](auto&, CFtpClient& client) {
           client.Converse({{"AUTH TLS", 234}});
           client.GetControl().SendRaw(
               std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11));
           return std::vector<CPeer>{};
         }},
        {"after the handshake",
         [](auto&, CFtpClient& client) {
           client.Secure();
           return std::vector<CPeer>{};
         }},
        {"inside a download",
         [](FaultsTest& test, CFtpClient& client) {
           client.LogIn();
           test.WriteLargeFile("large");
           std::vector<CPeer> data;
           data.push_back(client.Begin("RETR large"));
           data.back().Receive(1000);
           return data;
         }},
        {"inside an upload",
         [](auto&, CFtpClient& client) {
           client.LogIn();
           std::vector<CPeer> data;
           data.push_back(client.Begin("STOR broken-plain"));
           data.back().Send(RandomBytes(300'000));
           return data;
         }},
        {"inside a protected upload",
         [](auto&, CFtpClient& client) {
           client.Secure();
           client.LogIn();
           client.Converse({{"PBSZ 0", 200}, {"PROT P", 200}});
           std::vector<CPeer> data;
           data.push_back(client.Begin("STOR broken-secured"));
           data.back().Send(RandomBytes(300'000));
           return data;
         }},
    };
  }
};

TEST_P(BreakOffTest, LeavesTheServiceWhole) {
  const bool resets = GetParam();
  host.EnableTls();
  {
    // Those that reset do so at once; those that stall stay until the end, and then just close.
    std::vector<CFtpClient> clients;
    std::vector<CPeer> connections;
    for (const Breaking& breaking : Stages()) {
      SCOPED_TRACE(breaking.stage);
      CFtpClient& client = clients.emplace_back(Connect());
      for (CPeer& peer : breaking.go_there(*this, client)) connections.push_back(std::move(peer));
      if (!resets) continue;
      for (CPeer& peer : connections) peer.Reset();
      client.GetControl().Reset();
      Settle();
    }
    if (!resets) ExpectStillServes();
  }
  ExpectServesAsBefore();

  // A reset breaks an upload off. A close may be how the client ends it, and so it is whole.
  int broken_uploads = 0;
  for (const TransferReport& report : host.GetTransferReports()) {
    if (report.file.find(u"broken") == CString::npos) continue;
    ++broken_uploads;
    EXPECT_EQ((report.flags & FTP_XFER_FAILED) != 0, resets) << ToCodePage(report.file);
  }
  EXPECT_EQ(broken_uploads, 2);
  if (!resets) {
    EXPECT_EQ(ReadFile("broken-secured"), RandomBytes(300'000));
  }
}

INSTANTIATE_TEST_SUITE_P(, BreakOffTest, testing::Bool(), [](const auto& resets) {
  return resets.param ? "Resetting" : "Stalling";
});

TEST_F(FaultsTest, GarbageOnTheControlConnectionCostsOnlyThatSession) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    CFtpClient client = Connect();
    if (seed % 2 == 0) client.LogIn();
    std::string garbage = RandomBytes(200 + seed * 97, seed);
    // Line ends now and then, so that the garbage is also read as commands.
    std::minstd_rand random(seed);
    for (size_t at = 0; at < garbage.size(); at += 1 + random() % 60) garbage.insert(at, "\r\n");
    client.GetControl().SendRaw(garbage);
    Settle();
    client.GetControl().ReceiveAvailable();
  }
  ExpectServesAsBefore();
}

TEST_F(FaultsTest, AFullDiskFailsOnlyTheUploadsThatDoNotFit) {
  std::vector<CFtpClient> clients;
  std::vector<CPeer> uploads;
  std::vector<std::string> contents;
  for (int i = 0; i < 8; ++i) {
    clients.push_back(Connect());
    clients.back().LogIn();
    contents.push_back(RandomBytes(i % 2 == 0 ? 20'000 : 200'000, i));
    uploads.push_back(clients.back().Begin(fmt::format("STOR f{}", i)));
  }
  {
    const CFullDisk full(100'000);
    for (int i = 0; i < 8; ++i) uploads[i].Send(contents[i]);
    for (int i = 0; i < 8; ++i) {
      const int code = clients[i].Finish(uploads[i]);
      if (contents[i].size() < 100'000) {
        EXPECT_EQ(code, 226) << i;
        EXPECT_EQ(ReadFile(fmt::format("f{}", i)), contents[i]) << i;
      } else {
        EXPECT_EQ(code, 426) << i;
      }
    }
  }
  uploads.clear();
  clients.clear();
  ExpectServesAsBefore();
}

}  // namespace
}  // namespace harbix::test
