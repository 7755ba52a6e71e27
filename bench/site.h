#pragma once

// What the server under measurement is set to, and the files that it offers.

#include <filesystem>

#include "bench/measuring.h"

namespace harbix::bench {

struct Sample {
  const char* name;
  size_t size;  ///< In bytes; for a folder, in entries.

  std::filesystem::path GetHostPath() const;
};

inline constexpr Sample LARGE_FILE{"large.bin", 256 * MIB};
inline constexpr Sample SMALL_FILE{"small.bin", 4 * KIB};
inline constexpr Sample TEXT_FILE{"lines.txt", 16 * MIB};
inline constexpr Sample CROWDED_FOLDER{"crowded", 10'000};
/// Holds every name that STOU gives but the last: 00000 to 65533.
inline constexpr Sample NUMBERED_FOLDER{"numbered", 65'534};
inline constexpr Sample UPLOADED_FILE{"uploaded.bin", LARGE_FILE.size};  ///< Only during a run.

inline constexpr size_t TEXT_LINE_SIZE = 64;  ///< With its LF.
inline constexpr size_t MAX_SESSIONS = 64;

/// Writes the settings, a certificate and the samples into the scratch home.
void PrepareSite();

/// Writes the settings again, after a measurement that changed some.
void WriteSiteSettings();

/// The host folder that clients see as /pub.
std::filesystem::path GetSharedFolder();

/// The server's certificate and key, in one file.
std::filesystem::path GetIdentityFile();

}  // namespace harbix::bench
