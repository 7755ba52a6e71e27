#pragma once

// Which thread may do what. Clang checks the locking rules at compile time through these
// attributes; other compilers see nothing. The owner-thread assertion holds in builds with
// assertions, the sanitizer builds among them.

#include <cassert>
#include <mutex>
#include <thread>

#if defined(__clang__)
#define HARBIX_THREAD_ATTRIBUTE(x) __attribute__((x))
#else
#define HARBIX_THREAD_ATTRIBUTE(x)
#endif

#define CAPABILITY(x) HARBIX_THREAD_ATTRIBUTE(capability(x))
#define SCOPED_CAPABILITY HARBIX_THREAD_ATTRIBUTE(scoped_lockable)
#define GUARDED_BY(x) HARBIX_THREAD_ATTRIBUTE(guarded_by(x))
#define REQUIRES(...) HARBIX_THREAD_ATTRIBUTE(requires_capability(__VA_ARGS__))
#define EXCLUDES(...) HARBIX_THREAD_ATTRIBUTE(locks_excluded(__VA_ARGS__))
#define ACQUIRE(...) HARBIX_THREAD_ATTRIBUTE(acquire_capability(__VA_ARGS__))
#define RELEASE(...) HARBIX_THREAD_ATTRIBUTE(release_capability(__VA_ARGS__))

namespace harbix {

/// A mutex that the thread-safety analysis knows as one.
class CAPABILITY("mutex") CMutex {
 public:
  void lock() ACQUIRE() { mutex_.lock(); }
  void unlock() RELEASE() { mutex_.unlock(); }

  /// For a condition variable, which waits on the mutex itself.
  std::mutex& GetNative() { return mutex_; }

 private:
  std::mutex mutex_;
};

/// Holds a `CMutex` for its own lifetime.
class SCOPED_CAPABILITY CMutexLock {
 public:
  explicit CMutexLock(CMutex& mutex) ACQUIRE(mutex) : lock_(mutex.GetNative()) {}
  ~CMutexLock() RELEASE() = default;
  CMutexLock(const CMutexLock&) = delete;
  CMutexLock& operator=(const CMutexLock&) = delete;

  /// For `std::condition_variable::wait`.
  std::unique_lock<std::mutex>& GetNative() { return lock_; }

 private:
  std::unique_lock<std::mutex> lock_;
};

/// Remembers the thread that made an object, which alone may use it: for the objects of the
/// user-interface thread, the one that runs the message loop.
class COwnerThread {
 public:
  bool IsCurrent() const { return owner_ == std::this_thread::get_id(); }

  /// At the entry points of an object that one thread owns.
  void AssertCurrent() const { assert(IsCurrent() && "called on a thread that does not own it"); }

 private:
  std::thread::id owner_ = std::this_thread::get_id();
};

}  // namespace harbix
