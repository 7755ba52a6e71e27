#include "foundation/util/worker_pool.h"

#include <utility>

namespace harbix {

CWorkerPool::CWorkerPool(size_t workers) {
  workers_.reserve(workers);
  for (size_t index = 0; index < workers; ++index) workers_.emplace_back([this] { RunWorker(); });
}

CWorkerPool::~CWorkerPool() {
  {
    const CMutexLock lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  work_came_.SignalAll();
  for (std::thread& worker : workers_) worker.join();
}

void CWorkerPool::Submit(std::function<void()> work) {
  {
    const CMutexLock lock(mutex_);
    queue_.push_back(std::move(work));
  }
  work_came_.Signal();
}

void CWorkerPool::RunWorker() {
  for (;;) {
    std::function<void()> work;
    {
      const CMutexLock lock(mutex_);
      while (!stopping_ && queue_.empty()) work_came_.Wait(mutex_);
      if (stopping_) return;
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    work();
  }
}

}  // namespace harbix
