#pragma once

#include <sys/resource.h>

#include <gtest/gtest.h>

namespace harbix::test {

/// While it lives, no file of this process can grow beyond `room` bytes.
class CFullDisk {
 public:
  explicit CFullDisk(size_t room) {
    getrlimit(RLIMIT_FSIZE, &before_);
    const rlimit limit{.rlim_cur = room, .rlim_max = before_.rlim_max};
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  CFullDisk(const CFullDisk&) = delete;
  CFullDisk& operator=(const CFullDisk&) = delete;
  ~CFullDisk() { setrlimit(RLIMIT_FSIZE, &before_); }

 private:
  rlimit before_{};
};

}  // namespace harbix::test
