// Searches in a folder of many names, of which none is the one looked for: another session must be
// served all the while, as a search reads the folder a bounded part per event.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "bench/client.h"
#include "bench/loads.h"
#include "bench/site.h"
#include "tests/support/scratch_home.h"

namespace harbix::bench {
namespace {

using namespace std::chrono_literals;

/// Names such as a camera gives, none of them numbered as STOU numbers, none ending in ".none".
inline constexpr Sample PHOTO_FOLDER{"photos", 200'000};

constexpr Seconds NOOP_SPAN = 2s;
constexpr int NOOP_SPANS = 3;
constexpr Seconds RESTING_STEP = 1ms;

/// Made at the first measurement that needs it, as no other one does.
void MakePhotoFolder() {
  const std::filesystem::path folder = PHOTO_FOLDER.GetHostPath();
  if (std::filesystem::exists(folder)) return;
  for (size_t i = 1; i <= PHOTO_FOLDER.size; ++i) {
    test::WriteHostFile(folder / fmt::format("IMG_{:07}.JPG", i), "");
  }
}

/// A client that repeats some work as fast as the server answers it, while it is switched on.
class CRepeater {
 public:
  using Work = std::function<void(CClient&)>;

  CRepeater(uint16_t port, Work work)
      : done_(std::async(std::launch::async, [this, port, work] { Run(port, work); })) {}

  ~CRepeater() {
    enough_ = true;
    if (done_.valid()) done_.wait();
  }

  void SwitchOn() { on_ = true; }

  /// Switches off, and waits until no round runs any more.
  void SwitchOff() {
    on_ = false;
    while (!resting_) std::this_thread::sleep_for(RESTING_STEP);
  }

  int GetRounds() const { return rounds_; }

  /// Rethrows what went wrong in the client.
  void Finish() {
    enough_ = true;
    done_.get();
  }

 private:
  void Run(uint16_t port, const Work& work) try {
    CClient client(port);
    client.Ask(fmt::format("CWD {}", PHOTO_FOLDER.name), ReplyCode::FileActionOkay);
    while (!enough_) {
      resting_ = !on_;
      if (!on_) {
        std::this_thread::sleep_for(RESTING_STEP);
        continue;
      }
      work(client);
      ++rounds_;
    }
    resting_ = true;
  } catch (...) {
    resting_ = true;
    throw;
  }

  std::atomic<bool> on_ = false;
  std::atomic<bool> enough_ = false;
  std::atomic<bool> resting_ = true;
  std::atomic<int> rounds_ = 0;
  std::future<void> done_;
};

double CountNoops(CClient& client) {
  const auto end = std::chrono::steady_clock::now() + NOOP_SPAN;
  double count = 0;
  for (; std::chrono::steady_clock::now() < end; ++count) client.Ask("NOOP");
  return count;
}

/// Another session's NOOPs in a span beside the work, as a share of those in a span alone; the best
/// of each, taking turns.
double MeasureNoopsBeside(test::CServerProcess& server, const CRepeater::Work& work) {
  MakePhotoFolder();
  const uint16_t port = server.GetPort();
  CClient client(port);
  CRepeater repeater(port, work);
  double alone = 0;
  double beside = 0;
  bool worked_meanwhile = true;
  for (int run = 0; run < NOOP_SPANS; ++run) {
    alone = std::max(alone, CountNoops(client));
    repeater.SwitchOn();
    const int rounds_before = repeater.GetRounds();
    beside = std::max(beside, CountNoops(client));
    repeater.SwitchOff();  // A round that began in the span counts.
    worked_meanwhile &= repeater.GetRounds() > rounds_before;
  }
  repeater.Finish();
  Require(worked_meanwhile, "a span of NOOPs went by without the work beside it");
  return beside / alone;
}

/// STOU reads the whole folder before it takes 00000, and the empty upload is deleted again.
double MeasureNoopsBesideStou(test::CServerProcess& server) {
  return MeasureNoopsBeside(server, [](CClient& client) {
    CConnection data = client.Begin("STOU");
    client.Finish(data);
    client.Ask("DELE 00000", ReplyCode::FileActionOkay);
  });
}

/// A pattern that matches nothing makes an empty listing, after the whole folder has been read.
double MeasureNoopsBesideNlst(test::CServerProcess& server) {
  return MeasureNoopsBeside(server, [](CClient& client) {
    CConnection data = client.Begin("NLST *.none");
    data.Discard(0);
    client.Finish(data);
  });
}

constexpr Load FOLDER_SEARCHES[] = {
    {"NOOPs answered beside STOU in a folder of 200,000 names that are not numbered, as a share of "
     "those alone",
     "", 0.5, MeasureNoopsBesideStou, /*at_least=*/true},
    {"NOOPs answered beside NLST *.none in a folder of 200,000 names, as a share of those alone",
     "", 0.5, MeasureNoopsBesideNlst, /*at_least=*/true},
};

}  // namespace

std::span<const Load> GetFolderSearchLoads() {
  return FOLDER_SEARCHES;
}

}  // namespace harbix::bench
