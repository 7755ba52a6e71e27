// Searches in a folder of many names, of which none is the one looked for: another session must be
// served all the while, as a search reads the folder a bounded part per event.

#include <filesystem>

#include <fmt/format.h>

#include "bench/beside.h"
#include "bench/loads.h"
#include "bench/site.h"
#include "tests/support/scratch_home.h"

namespace harbix::bench {
namespace {

/// Names such as a camera gives, none of them numbered as STOU numbers, none ending in ".none".
inline constexpr Sample PHOTO_FOLDER{"photos", 200'000};

/// Made at the first measurement that needs it, as no other one does.
void MakePhotoFolder() {
  const std::filesystem::path folder = PHOTO_FOLDER.GetHostPath();
  if (std::filesystem::exists(folder)) return;
  for (size_t i = 1; i <= PHOTO_FOLDER.size; ++i) {
    test::WriteHostFile(folder / fmt::format("IMG_{:07}.JPG", i), "");
  }
}

/// Beside a search in the folder of photos, which it makes first.
double MeasureNoopsBesideSearch(test::CServerProcess& server, const Round& round) {
  MakePhotoFolder();
  return MeasureNoopsBeside(server, PHOTO_FOLDER.name, round);
}

/// STOU reads the whole folder before it takes 00000, and the empty upload is deleted again.
double MeasureNoopsBesideStou(test::CServerProcess& server) {
  return MeasureNoopsBesideSearch(server, [](CClient& client) {
    CConnection data = client.Begin("STOU");
    client.Finish(data);
    client.Ask("DELE 00000", ReplyCode::FileActionOkay);
  });
}

/// A pattern that matches nothing makes an empty listing, after the whole folder has been read.
double MeasureNoopsBesideNlst(test::CServerProcess& server) {
  return MeasureNoopsBesideSearch(server, [](CClient& client) {
    CConnection data = client.Begin("NLST *.none");
    data.Discard(0);
    client.Finish(data);
  });
}

constexpr Load FOLDER_SEARCHES[] = {
    {"NOOPs answered beside STOU in a folder of 200,000 names that are not numbered, as a share of "
     "those alone",
     "", 0.5, MeasureNoopsBesideStou, /*at_least=*/true},
    {"NOOPs answered beside NLST *.none in a folder of 200,000 names, as a share of those alone",
     "", 0.5, MeasureNoopsBesideNlst, /*at_least=*/true},
};

}  // namespace

std::span<const Load> GetFolderSearchLoads() {
  return FOLDER_SEARCHES;
}

}  // namespace harbix::bench
