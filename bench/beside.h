#pragma once

// Another session's service while a load runs beside it: the load's clients, which work only while
// it is switched on, and the count of one session's NOOPs with and without it.

#include <atomic>
#include <functional>
#include <string>

#include "bench/client.h"
#include "tests/support/server_process.h"

namespace harbix::bench {

/// What the clients that make a load are told, and what they tell. Shared between the measuring
/// thread and the load's own.
struct Background {
  std::atomic<bool> on = false;
  std::atomic<bool> enough = false;
  std::atomic<int> rounds = 0;
  std::atomic<bool> resting = true;  ///< Off, and done with the last round.

  /// Switches the load off, and waits until no round runs any more.
  void Rest();

  /// For a client: whether to go on with another round, after waiting while the load is off.
  bool NextRound();
};

/// How many NOOPs one session gets answered in two seconds, one after the other.
double CountNoops(CClient& client);

/// One round of a load, in the client's folder.
using Round = std::function<void(CClient& client)>;

/// Another session's NOOPs in a span while a client repeats `round` in `folder` as fast as the
/// server answers, as a share of those in a span alone: the best of three of each, taking turns.
/// Throws when a span goes by without a round.
double MeasureNoopsBeside(test::CServerProcess& server, const std::string& folder,
                          const Round& round);

}  // namespace harbix::bench
