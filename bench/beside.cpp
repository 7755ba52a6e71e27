#include "bench/beside.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

#include "bench/measuring.h"

namespace harbix::bench {
namespace {

using namespace std::chrono_literals;

constexpr Seconds NOOP_SPAN = 2s;
constexpr int NOOP_SPANS = 3;
constexpr Seconds RESTING_STEP = 1ms;

void Repeat(uint16_t port, const std::string& folder, const Round& round, Background& load) try {
  CClient client(port);
  client.Ask("CWD " + folder, ReplyCode::FileActionOkay);
  while (load.NextRound()) {
    round(client);
    ++load.rounds;
  }
  load.resting = true;
} catch (...) {
  load.resting = true;  // Nobody may wait in vain for a round that never ends.
  throw;
}

}  // namespace

void Background::Rest() {
  on = false;
  while (!resting) std::this_thread::sleep_for(RESTING_STEP);
}

bool Background::NextRound() {
  while (!on && !enough) {
    resting = true;
    std::this_thread::sleep_for(RESTING_STEP);
  }
  resting = false;
  return !enough;
}

double CountNoops(CClient& client) {
  const auto end = std::chrono::steady_clock::now() + NOOP_SPAN;
  double count = 0;
  for (; std::chrono::steady_clock::now() < end; ++count) client.Ask("NOOP");
  return count;
}

double MeasureNoopsBeside(test::CServerProcess& server, const std::string& folder,
                          const Round& round) {
  const uint16_t port = server.GetPort();
  CClient client(port);
  Background load;
  std::future<void> repeater =
      std::async(std::launch::async, Repeat, port, folder, std::cref(round), std::ref(load));
  double alone = 0;
  double beside = 0;
  bool worked_meanwhile = true;
  for (int run = 0; run < NOOP_SPANS; ++run) {
    alone = std::max(alone, CountNoops(client));
    load.on = true;
    const int rounds_before = load.rounds;
    beside = std::max(beside, CountNoops(client));
    load.Rest();  // A round that began in the span counts.
    worked_meanwhile &= load.rounds > rounds_before;
  }
  load.enough = true;
  repeater.get();
  Require(worked_meanwhile, "a span of NOOPs went by without a round of the load beside it");
  return beside / alone;
}

}  // namespace harbix::bench
