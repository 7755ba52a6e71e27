/*
 * Writes a directory listing to a connection in portions, and reads the entries of one that a peer
 * sends. OpenListing starts the search; each call of ProduceListing then queues some entries and
 * flushes them, until it returns false. The search object also marks the progress: it exists while
 * entries may follow, and the flush is final once it is gone.
 */
#include "engine/streams/list_stream.h"

#include <algorithm>

#include "foundation/util/time_format.h"
#include "platform/core/format.h"

namespace harbix {
namespace {

constexpr int MAX_ENTRIES_PER_PORTION = 255;

/// Ample for the longest name with all its columns.
constexpr size_t ROOM_PER_ENTRY = 2560;

CString FormatColumns(const CFileFinder& entry, int current_year) {
  const CTime time = entry.GetLastWriteTime().value_or(CTime::Now());
  // An entry of the current year shows its time of day, another one its year. Both forms are 12
  // columns wide, so the names stay aligned.
  const CStringView date_format =
      time.ToLocal().year == current_year ? u"%b %d %H:%M" : u"%b %d  %Y";
  return Format("{0}{1}{1}{1}   1 owner    group {2:16} {3} ", entry.IsDirectory() ? 'd' : '-',
                std::string_view(entry.IsReadOnly() ? "r-x" : "rwx"), entry.GetLength(),
                FormatTime(time, date_format));
}

}  // namespace

bool CFtpListStream::OpenListing(CStringView pattern, ListingForm form) {
  Begin();
  form_ = form;
  finder_.emplace(user_).OpenSearch(pattern);
  if (!finder_->GetError()) return true;
  finder_.reset();
  Abort();
  return false;
}

bool CFtpListStream::ProduceListing() {
  const int current_year = CTime::Now().ToLocal().year;
  bool searching = false;
  for (int count = 0; finder_ && count < MAX_ENTRIES_PER_PORTION && MakeRoom(ROOM_PER_ENTRY);
       ++count) {
    // False from FormatNextEntry means that the search has no answer yet, so the portion ends here
    // instead of waiting for one.
    searching = !FormatNextEntry(current_year);
    if (searching) break;
  }
  const bool last_portion = !finder_;
  if (!Flush(last_portion) || !last_portion) {
    // No byte may have moved, and then only this brings the next portion's event.
    if (searching && GetSocket() != nullptr) GetSocket()->ResumeSend();
    return true;
  }
  AddState(FTP_STREAM_DONE);
  return false;
}

std::optional<CString> CFtpListStream::ReadLineAvailable() {
  while (std::optional<CString> line = CFtpTelnetStream::ReadLineAvailable()) {
    // A line with fewer than two spaces, such as "total 12", is passed over as no entry.
    if (std::count_if(line->begin(), line->end(), IsSpace) >= 2) return line;
  }
  return std::nullopt;
}

std::optional<ListingEntry> CFtpListStream::ParseNextEntry() {
  const std::optional<CString> line = ReadLineAvailable();
  return line ? ParseListingLine(*line) : std::nullopt;
}

void CFtpListStream::Reset() {
  CFtpTelnetStream::Reset();
  finder_.reset();
}

bool CFtpListStream::FormatNextEntry(int current_year) {
  switch (finder_->StepNextFile()) {
    case SearchStep::NotYet:
      return false;
    case SearchStep::Finished:
      finder_.reset();
      return true;
    case SearchStep::Found:
      break;
  }
  // The dot entries give no line but still use up one of the portion's steps.
  if (!finder_->IsDots()) {
    const CString name = OnOneLine(finder_->GetFileName());
    QueueLine(form_ == ListingForm::Long ? FormatColumns(*finder_, current_year) + name : name);
  }
  return true;
}

}  // namespace harbix
