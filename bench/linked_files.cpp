// Downloads of files that have two names, as a backup made of hard links gives them, beside a home
// that holds many files of its owner: the guard must not pay for the size of the home.

#include <algorithm>
#include <filesystem>
#include <string>

#include <fmt/format.h>

#include "bench/client.h"
#include "bench/loads.h"
#include "bench/site.h"
#include "platform/core/home.h"
#include "tests/support/scratch_home.h"

namespace harbix::bench {
namespace {

namespace fs = std::filesystem;

/// What the owner keeps in the home beside the device folder.
constexpr size_t HOME_FILES = 20'000;
constexpr size_t HOME_FILES_PER_FOLDER = 1'000;

/// The same files in both folders, those of one with a second name in a backup beside it.
inline constexpr Sample LINKED_FOLDER{"linked", 40};
inline constexpr Sample BACKUP_FOLDER{"linked.backup", LINKED_FOLDER.size};
inline constexpr Sample SINGLE_FOLDER{"single", LINKED_FOLDER.size};
constexpr size_t FILE_SIZE = 4 * KIB;
constexpr int RUNS = 5;

fs::path GetOwnerFolder() {
  return os::GetHomeDirectory() / "owner";
}

void MakeFiles() {
  for (size_t i = 0; i < HOME_FILES; ++i) {
    test::WriteHostFile(GetOwnerFolder() / fmt::format("{:02}", i / HOME_FILES_PER_FOLDER) /
                            fmt::format("note-{:05}.txt", i),
                        "the owner's");
  }
  const std::string contents(FILE_SIZE, 'x');
  for (size_t i = 0; i < LINKED_FOLDER.size; ++i) {
    const std::string name = fmt::format("photo-{:03}.jpg", i);
    test::WriteHostFile(SINGLE_FOLDER.GetHostPath() / name, contents);
    test::WriteHostFile(LINKED_FOLDER.GetHostPath() / name, contents);
  }
  // As `cp -al` makes it.
  fs::copy(LINKED_FOLDER.GetHostPath(), BACKUP_FOLDER.GetHostPath(),
           fs::copy_options::recursive | fs::copy_options::create_hard_links);
}

void RemoveFiles() {
  for (const fs::path& folder : {GetOwnerFolder(), LINKED_FOLDER.GetHostPath(),
                                 BACKUP_FOLDER.GetHostPath(), SINGLE_FOLDER.GetHostPath()}) {
    fs::remove_all(folder);
  }
}

Seconds DownloadAll(CClient& client, const Sample& folder) {
  return Time([&] {
    for (size_t i = 0; i < folder.size; ++i) {
      client.Download(fmt::format("{}/photo-{:03}.jpg", folder.name, i), FILE_SIZE);
    }
  });
}

/// The rate of downloads of files with two names, as a share of the rate of those with one.
double MeasureLinkedDownloads(test::CServerProcess& server) {
  MakeFiles();
  // The server takes in its home at start, as it would on a device that has long held these.
  server.Stop();
  server.Start();
  Seconds single = Seconds::max();
  Seconds linked = Seconds::max();
  {
    CClient client(server.GetPort());
    // They take turns, so that whatever else the machine does hits both alike.
    for (int run = 0; run < RUNS; ++run) {
      single = std::min(single, DownloadAll(client, SINGLE_FOLDER));
      linked = std::min(linked, DownloadAll(client, LINKED_FOLDER));
    }
  }
  RemoveFiles();
  return single / linked;
}

constexpr Load LINKED_FILE_LOADS[] = {
    {"downloads of files with two names beside 20,000 files in the home, as a share of those with "
     "one",
     "", 0.5, MeasureLinkedDownloads, /*at_least=*/true},
};

}  // namespace

std::span<const Load> GetLinkedFileLoads() {
  return LINKED_FILE_LOADS;
}

}  // namespace harbix::bench
