#pragma once

// System calls on open descriptors, for the platform's own use. They throw `CFileException`.

#include <cerrno>
#include <concepts>
#include <system_error>

#include "platform/core/bytes.h"
#include "platform/core/exception.h"

namespace harbix::os {

[[noreturn]] inline void ThrowFileError(int error_number) {
  throw CFileException(error_number, std::generic_category());
}

/// Hands on the result of a system call, unless it tells of a failure.
template <std::signed_integral T>
T Checked(T result) {
  if (result < 0) ThrowFileError(errno);
  return result;
}

/// Whether a failed look-up tells that nothing stands at a path that this process could reach, as
/// opposed to a failure to look, such as running out of descriptors or memory.
inline bool IsNothingThere(int error_number) {
  return error_number == ENOENT || error_number == ENOTDIR || error_number == ELOOP ||
         error_number == EACCES || error_number == ENAMETOOLONG;
}

/// Runs `operation` for a caller that reports failure by its result.
bool Attempt(const std::invocable auto& operation, std::error_code* error = nullptr) {
  try {
    operation();
    return true;
  } catch (const CFileException& failure) {
    if (error != nullptr) *error = failure.code();
    return false;
  }
}

/// Fills `buffer` as far as the file goes and returns the count.
size_t ReadFully(int descriptor, MutableBytes buffer);

/// Reaching the process's limit on file sizes is a failure like a full disk, not a signal.
void WriteFully(int descriptor, Bytes data);

}  // namespace harbix::os
