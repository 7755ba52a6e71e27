#pragma once

#include <new>
#include <stdexcept>
#include <system_error>

namespace harbix {

/// The root of the exception family. It is the standard one, so that a handler for "anything"
/// also sees what the containers throw.
using CException = std::exception;

/// Memory ran out, or a fixed-size buffer has no room for what it was given.
using CMemoryException = std::bad_alloc;

/// An operation was given up and its connection is of no further use.
class CUserException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A file could not be opened, read, written, positioned or closed. `code()` says why.
class CFileException : public std::system_error {
 public:
  using std::system_error::system_error;
};

/// An archive ran out of room or of bytes, or holds something that cannot be.
class CArchiveException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace harbix
