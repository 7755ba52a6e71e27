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
  if (finder_.emplace(user_).FindFile(pattern)) return true;

  const bool unreadable = static_cast<bool>(finder_->GetError());
  finder_.reset();
  if (unreadable) Abort();
  return !unreadable;
}

bool CFtpListStream::ProduceListing() {
  const int current_year = CTime::Now().ToLocal().year;
  for (int count = 0; finder_ && count < MAX_ENTRIES_PER_PORTION && MakeRoom(ROOM_PER_ENTRY);
       ++count) {
    FormatNextEntry(current_year);
  }
  const bool last_portion = !finder_;
  if (!Flush(last_portion) || !last_portion) return true;
  AddState(FTP_STREAM_DONE);
  return false;
}

std::optional<CString> CFtpListStream::ReadLineAvailable() {
  while (std::optional<CString> line = CFtpTelnetStream::ReadLineAvailable()) {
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

void CFtpListStream::FormatNextEntry(int current_year) {
  const bool more = finder_->FindNextFile();
  if (!finder_->IsDots()) {
    const CString name = OnOneLine(finder_->GetFileName());
    QueueLine(form_ == ListingForm::Long ? FormatColumns(*finder_, current_year) + name : name);
  }
  if (!more) finder_.reset();
}

}  // namespace harbix
