#pragma once

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <system_error>

namespace harbix::bench {

using Seconds = std::chrono::duration<double>;

inline constexpr size_t KIB = 1024;
inline constexpr size_t MIB = 1024 * KIB;

template <typename Work>
Seconds Time(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::steady_clock::now() - start;
}

/// Work that went wrong has no speed, so these two end the whole run with an exception.
inline void Require(bool holds, const char* complaint) {
  if (!holds) throw std::runtime_error(complaint);
}

inline void CheckCall(bool succeeded, const char* call) {
  if (!succeeded) throw std::system_error(errno, std::generic_category(), call);
}

}  // namespace harbix::bench
