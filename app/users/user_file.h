#pragma once

// The file of named users. Integers are little-endian; texts are UTF-16, padded with zeros.
//
//   header            version (1 byte), zeros (3), number of records (4)
//   version 1 record  name (66), clear password (18), rights (4)
//   version 2 record  name (66), scrypt's log2 cost, block size and parallelism (1 each),
//                     salt (16), digest (32), rights (4)
//
// Both versions are read; only version 2 is written.

#include <vector>

#include "app/users/user_record.h"

namespace harbix {

struct UserFileContents {
  std::vector<UserRecord> users;  ///< As many as could be read.
  bool complete = false;          ///< False for a file that is missing, foreign or cut short.
};

/// `path` is read as a path setting is, as are the files of the server's TLS identity.
UserFileContents ReadUserFile(CStringView path);

/// Replaces the file with one that only its owner can read. On failure the old one stays whole.
bool WriteUserFile(CStringView path, const std::vector<UserRecord>& users);

}  // namespace harbix
