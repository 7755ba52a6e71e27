// Measures the built server and prints two Markdown tables. The exit status is 0 when every figure
// holds, 1 when one misses, and 2 when something could not be measured.

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "bench/loads.h"
#include "bench/races.h"
#include "bench/site.h"
#include "tests/support/scratch_home.h"

namespace harbix::bench {
namespace {

constexpr int RUNS = 15;

enum ExitStatus { ALL_HOLD, MISSED, BROKEN };

const char* Verdict(bool holds) {
  return holds ? "yes" : "**no**";
}

bool Report(const Race& race) {
  const test::CServerProcess server;
  Seconds server_time = Seconds::max();
  Seconds floor_time = Seconds::max();
  // They take turns, so that whatever else the machine does hits both alike.
  for (int run = 0; run < RUNS; ++run) {
    server_time = std::min(server_time, race.run_server(server.GetPort()));
    floor_time = std::min(floor_time, race.run_floor());
  }
  const auto speed = [&](Seconds time) {
    return fmt::format("{:.0f} {}/s", static_cast<double>(race.amount) / time.count(), race.unit);
  };
  const double ratio = floor_time / server_time;
  const bool holds = ratio >= race.minimum_ratio;
  fmt::print("| {} | {} | {} | {:.3f} | {} | {} |\n", race.work, speed(server_time),
             speed(floor_time), ratio, race.minimum_ratio, Verdict(holds));
  return holds;
}

bool Report(const Load& load) {
  test::CServerProcess server;
  const double figure = load.measure(server);
  const bool holds = load.at_least ? figure >= load.limit : figure < load.limit;
  const std::string unit = *load.unit == '\0' ? "" : fmt::format(" {}", load.unit);
  fmt::print("| {0} | {1:.2f}{4} | {2}{3}{4} | {5} |\n", load.figure, figure,
             load.at_least ? "at least " : "under ", load.limit, unit, Verdict(holds));
  return holds;
}

ExitStatus Run() {
  const test::CScratchHome home;
  PrepareSite();

  bool all_hold = true;
  fmt::print("| work, best of {} runs | Harbix | floor | ratio | at least | holds |\n", RUNS);
  fmt::print("|---|--:|--:|--:|--:|---|\n");
  for (const Race& race : GetRaces()) all_hold &= Report(race);

  fmt::print("\n| figure | Harbix | limit | holds |\n");
  fmt::print("|---|--:|--:|---|\n");
  for (const Load& load : GetLoads()) all_hold &= Report(load);
  for (const Load& load : GetLinkedFileLoads()) all_hold &= Report(load);
  for (const Load& load : GetFolderSearchLoads()) all_hold &= Report(load);

  // The fixtures tell GoogleTest, not their caller, of a file not written or a server that crashed.
  Require(!testing::UnitTest::GetInstance()->Failed(), "a fixture failed");
  return all_hold ? ALL_HOLD : MISSED;
}

}  // namespace
}  // namespace harbix::bench

int main() {
  std::signal(SIGPIPE, SIG_IGN);
  setlinebuf(stdout);
  try {
    return harbix::bench::Run();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "The benchmark failed: %s\n", error.what());
    return harbix::bench::BROKEN;
  }
}
