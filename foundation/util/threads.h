#pragma once

// Which thread may do what. Clang checks the locking rules at compile time through these
// attributes; other compilers see nothing. The owner-thread assertion holds in every build: it
// compares two thread ids, which costs about a nanosecond.

#include <condition_variable>
#include <mutex>
#include <thread>

#if defined(__clang__)
#define HARBIX_THREAD_ATTRIBUTE(x) __attribute__((x))
#else
#define HARBIX_THREAD_ATTRIBUTE(x)
#endif

#define HARBIX_CAPABILITY(x) HARBIX_THREAD_ATTRIBUTE(capability(x))
#define HARBIX_SCOPED_CAPABILITY HARBIX_THREAD_ATTRIBUTE(scoped_lockable)
#define HARBIX_GUARDED_BY(x) HARBIX_THREAD_ATTRIBUTE(guarded_by(x))
#define HARBIX_REQUIRES(...) HARBIX_THREAD_ATTRIBUTE(requires_capability(__VA_ARGS__))
#define HARBIX_EXCLUDES(...) HARBIX_THREAD_ATTRIBUTE(locks_excluded(__VA_ARGS__))
#define HARBIX_ACQUIRE(...) HARBIX_THREAD_ATTRIBUTE(acquire_capability(__VA_ARGS__))
#define HARBIX_RELEASE(...) HARBIX_THREAD_ATTRIBUTE(release_capability(__VA_ARGS__))

namespace harbix {

class CCondVar;

/// A mutex that the thread-safety analysis knows as one. Nothing outside this header reaches the
/// standard mutex inside, so nothing can lock it behind the analysis.
class HARBIX_CAPABILITY("mutex") CMutex {
 public:
  void lock() HARBIX_ACQUIRE() { mutex_.lock(); }
  void unlock() HARBIX_RELEASE() { mutex_.unlock(); }

 private:
  friend class CCondVar;

  std::mutex mutex_;
};

/// Holds a `CMutex` for its own lifetime.
class HARBIX_SCOPED_CAPABILITY CMutexLock {
 public:
  explicit CMutexLock(CMutex& mutex) HARBIX_ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
  ~CMutexLock() HARBIX_RELEASE() { mutex_.unlock(); }
  CMutexLock(const CMutexLock&) = delete;
  CMutexLock& operator=(const CMutexLock&) = delete;

 private:
  CMutex& mutex_;
};

/// A condition that threads wait for, each holding the same `CMutex`.
class CCondVar {
 public:
  /// Lets `mutex` go while it waits, and holds it again when it returns, perhaps spuriously.
  void Wait(CMutex& mutex) HARBIX_REQUIRES(mutex) {
    std::unique_lock<std::mutex> lock(mutex.mutex_, std::adopt_lock);
    condition_.wait(lock);
    lock.release();  // The caller goes on holding it.
  }

  void Signal() { condition_.notify_one(); }
  void SignalAll() { condition_.notify_all(); }

 private:
  std::condition_variable condition_;
};

/// Remembers the thread that made an object, which alone may use it: for the objects of the
/// user-interface thread, the one that runs the message loop.
class COwnerThread {
 public:
  bool IsCurrent() const { return owner_ == std::this_thread::get_id(); }

  /// At the entry points of an object that one thread owns. Ends the program on any other thread,
  /// in every build: a call from the wrong thread is a race that nothing else would show.
  void AssertCurrent() const {
    if (!IsCurrent()) FailOwnerCheck();
  }

 private:
  [[noreturn]] static void FailOwnerCheck();

  std::thread::id owner_ = std::this_thread::get_id();
};

}  // namespace harbix
