#include "bench/loads.h"

#include <algorithm>
#include <ctime>
#include <future>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "bench/beside.h"
#include "bench/client.h"
#include "bench/site.h"
#include "tests/support/scratch_home.h"

namespace harbix::bench {
namespace {

using namespace std::chrono_literals;

constexpr int SESSIONS_OF_A_KIND = 3;
constexpr Seconds TIME_TO_FILL_BUFFERS = 500ms;
constexpr Seconds WAITING_TIME = 5s;
constexpr double PERCENT = 100;

constexpr int GUESSERS = 4;
constexpr Seconds TIME_TO_START_GUESSING = 200ms;
constexpr int DOWNLOADS_BESIDE_GUESSING = 5;

constexpr int DOWNLOADERS = 4;
constexpr int DOWNLOADS_EACH = 8;
constexpr Seconds TIME_BETWEEN_NOOPS = 1ms;

/// Of all the threads of a process, in the kernel and outside it.
Seconds GetProcessorTime(pid_t process) {
  clockid_t clock = 0;
  timespec time{};
  Require(clock_getcpuclockid(process, &clock) == 0 && clock_gettime(clock, &time) == 0,
          "cannot read the server's processor time");
  return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

double GetResidentMib(pid_t process) {
  constexpr std::string_view LABEL = "VmRSS:";
  const std::string status = test::ReadHostFile(fmt::format("/proc/{}/status", process));
  const size_t line = status.find(LABEL);
  Require(line != std::string::npos, "cannot read the server's resident size");
  return std::stod(status.substr(line + LABEL.size())) * KIB / MIB;
}

double MeasureWaiting(test::CServerProcess& server) {
  const uint16_t port = server.GetPort();
  std::vector<CClient> answering;
  std::vector<CClient> pausing;
  for (int i = 0; i < SESSIONS_OF_A_KIND; ++i) {
    answering.emplace_back(port);
    answering.emplace_back(port, Security::Tls);
    // A command that waits for the pause to end is what could make a server spin.
    pausing.emplace_back(port).Ask("RETR missing", ReplyCode::ActionNotTaken);
    pausing.back().Tell("NOOP");
  }
  const std::string download = std::string("RETR ") + LARGE_FILE.name;
  const CConnection stalled[SESSIONS_OF_A_KIND] = {
      answering.emplace_back(port).Begin(download),
      answering.emplace_back(port, Security::Tls).Begin(download),
      answering.emplace_back(port).Begin("STOR stalled.bin"),
  };
  std::this_thread::sleep_for(TIME_TO_FILL_BUFFERS);

  const pid_t process = server.GetProcess().GetId();
  const Seconds before = GetProcessorTime(process);
  const Seconds elapsed = Time([] { std::this_thread::sleep_for(WAITING_TIME); });
  const Seconds used = GetProcessorTime(process) - before;

  // A session or a transfer that had ended would have cost nothing, and would have said so.
  for (CClient& client : answering) client.Ask("NOOP");
  Require(std::ranges::none_of(pausing, &CClient::HasReply), "an error pause ended early");
  return used / elapsed * PERCENT;
}

/// Every other session is secured, and all have used their transfer buffers.
double MeasureMemory(test::CServerProcess& server) {
  std::vector<CClient> clients;
  for (size_t i = 0; i < MAX_SESSIONS; ++i) {
    clients.emplace_back(server.GetPort(), i % 2 == 0 ? Security::Clear : Security::Tls)
        .Download(TEXT_FILE.name, TEXT_FILE.size);
  }
  const double resident = GetResidentMib(server.GetProcess().GetId());
  for (CClient& client : clients) client.Ask("NOOP");
  return resident;
}

void KeepDownloading(CClient client) {
  for (int i = 0; i < DOWNLOADS_EACH; ++i) client.Download(LARGE_FILE.name, LARGE_FILE.size);
}

bool IsRunning(const std::future<void>& task) {
  return task.wait_for(0s) == std::future_status::timeout;
}

double MeasureLatency(test::CServerProcess& server) {
  CClient client(server.GetPort());
  std::future<void> downloaders[DOWNLOADERS];
  for (std::future<void>& downloader : downloaders) {
    downloader = std::async(std::launch::async, KeepDownloading, CClient(server.GetPort()));
  }
  Seconds worst{};
  do {
    worst = std::max(worst, Time([&] { client.Ask("NOOP"); }));
    std::this_thread::sleep_for(TIME_BETWEEN_NOOPS);
  } while (std::ranges::all_of(downloaders, IsRunning));
  for (std::future<void>& downloader : downloaders) downloader.get();
  return worst / 1ms;
}

/// Logs in under a name that does not exist, over and over, as fast as the server answers, while
/// guessing is on.
void Guess(uint16_t port, Background& guessing) {
  CConnection control(port);
  control.ReceiveLine();
  while (guessing.NextRound()) {
    control.Send("USER nobody\r\nPASS guess\r\n");
    Require(control.ReceiveLine().starts_with("331") && control.ReceiveLine().starts_with("530"),
            "a guess was not refused");
    ++guessing.rounds;
  }
}

/// Each failed login costs a password check, and the checks must not slow the transfers down.
double MeasureDownloadBesideGuessing(test::CServerProcess& server) {
  server.Stop();
  test::StoreSettings({{"SysCmdTimeout", "0"}, {"SysLoginAttempts", "1000000"}});
  server.Start();
  const uint16_t port = server.GetPort();
  CClient client(port);
  const auto download = [&] { client.Download(LARGE_FILE.name, LARGE_FILE.size); };
  download();  // The file is in the host's cache from now on.

  Background guessing;
  std::future<void> guessers[GUESSERS];
  for (std::future<void>& guesser : guessers) {
    guesser = std::async(std::launch::async, Guess, port, std::ref(guessing));
  }
  // The two take turns, as in the races, so that whatever else the machine does hits both alike.
  Seconds alone = Seconds::max();
  Seconds beside_guessing = Seconds::max();
  bool guessed_meanwhile = true;
  for (int run = 0; run < DOWNLOADS_BESIDE_GUESSING; ++run) {
    alone = std::min(alone, Time(download));
    guessing.on = true;
    std::this_thread::sleep_for(TIME_TO_START_GUESSING);
    const int guesses_before = guessing.rounds;
    beside_guessing = std::min(beside_guessing, Time(download));
    guessed_meanwhile &= guessing.rounds > guesses_before;
    guessing.Rest();
  }
  guessing.enough = true;
  for (std::future<void>& guesser : guessers) guesser.get();

  server.Stop();
  WriteSiteSettings();
  server.Start();
  Require(guessed_meanwhile, "a download went by without a refused login");
  return alone / beside_guessing;
}

/// STOU looks its way through up to 65,535 names, and another session must not wait for that. It
/// takes the one name left in the numbered folder, with an empty upload, and frees it again.
double MeasureNoopsBesideStou(test::CServerProcess& server) {
  const std::string free_name = fmt::format("{:05}", NUMBERED_FOLDER.size);
  return MeasureNoopsBeside(server, NUMBERED_FOLDER.name, [&](CClient& client) {
    CConnection data = client.Begin("STOU");
    client.Finish(data);
    client.Ask("DELE " + free_name, ReplyCode::FileActionOkay);
  });
}

constexpr Load LOADS[] = {
    {"one core's time, with 12 waiting sessions", "%", 3, MeasureWaiting},
    {"resident memory, with 64 sessions", "MiB", 80, MeasureMemory},
    {"slowest NOOP, beside 4 downloads", "ms", 50, MeasureLatency},
    {"download speed beside 4 sessions of failed logins, as a share of its speed alone", "", 0.5,
     MeasureDownloadBesideGuessing, /*at_least=*/true},
    {"NOOPs answered beside STOU in a folder of 65,534 numbered files, as a share of those alone",
     "", 0.5, MeasureNoopsBesideStou, /*at_least=*/true},
};

}  // namespace

std::span<const Load> GetLoads() {
  return LOADS;
}

}  // namespace harbix::bench
