#include "foundation/util/worker_pool.h"

#include <atomic>
#include <latch>

#include <gtest/gtest.h>

namespace harbix::test {
namespace {

TEST(WorkerPoolTest, DoesTheWorkOnItsOwnThreadsAndInTurn) {
  std::mutex mutex;
  std::vector<int> done;
  std::latch all_done(3);
  bool on_caller = false;
  const std::thread::id caller = std::this_thread::get_id();
  {
    CWorkerPool pool(1);
    for (int item = 0; item < 3; ++item) {
      pool.Submit([&, item] {
        const std::lock_guard lock(mutex);
        on_caller |= std::this_thread::get_id() == caller;
        done.push_back(item);
        all_done.count_down();
      });
    }
    all_done.wait();
  }
  EXPECT_EQ(done, (std::vector{0, 1, 2}));
  EXPECT_FALSE(on_caller);
}

// A session may be gone by then, but what the work touches must not be.
TEST(WorkerPoolTest, AtItsEndWaitsForTheWorkUnderWay) {
  std::latch started(1);
  std::latch release(1);
  std::atomic<bool> finished = false;
  std::thread opener;
  {
    CWorkerPool pool(2);
    pool.Submit([&] {
      started.count_down();
      release.wait();
      finished = true;
    });
    started.wait();
    opener = std::thread([&] { release.count_down(); });
  }
  EXPECT_TRUE(finished);
  opener.join();
}

// The program that users run checks this too, not only the builds with assertions.
TEST(OwnerThreadTest, EndsTheProgramWhenAnotherThreadUsesTheObject) {
  const COwnerThread owner;
  owner.AssertCurrent();
  EXPECT_DEATH(std::thread([&] { owner.AssertCurrent(); }).join(),
               "used on a thread that does not own it");
}

}  // namespace
}  // namespace harbix::test
