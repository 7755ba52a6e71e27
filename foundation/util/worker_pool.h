#pragma once

#include <deque>
#include <functional>
#include <thread>
#include <vector>

#include "foundation/util/threads.h"

namespace harbix {

/// A few threads for work that would hold the user-interface thread up, such as checking a
/// password. The work is done in the order in which it came, by whichever worker is free.
///
/// The work must touch nothing of the user-interface thread's: it gets its input as values, and
/// hands its result back through an event. Submitting may come from any thread. Destroying the
/// pool drops the work that has not begun, and waits for the work under way.
class CWorkerPool {
 public:
  explicit CWorkerPool(size_t workers);
  ~CWorkerPool();
  CWorkerPool(const CWorkerPool&) = delete;
  CWorkerPool& operator=(const CWorkerPool&) = delete;

  /// Throws `std::bad_alloc` when the work cannot be queued; it is then not done.
  void Submit(std::function<void()> work) HARBIX_EXCLUDES(mutex_);

  size_t GetWorkerCount() const { return workers_.size(); }

 private:
  void RunWorker() HARBIX_EXCLUDES(mutex_);

  CMutex mutex_;
  CCondVar work_came_;
  std::deque<std::function<void()>> queue_ HARBIX_GUARDED_BY(mutex_);
  bool stopping_ HARBIX_GUARDED_BY(mutex_) = false;
  std::vector<std::thread> workers_;
};

}  // namespace harbix
