#include "foundation/util/file_finder.h"

#include "foundation/util/map_path.h"
#include "foundation/util/time_format.h"

namespace harbix {

bool CFileFinder::FindFile(CStringView path) {
  CFileFinder::Close();
  ahead_ = search_.emplace(MapPath(path)).Next();
  error_ = search_->GetError();
  if (!ahead_) search_.reset();
  return ahead_.has_value();
}

bool CFileFinder::FindNextFile() {
  if (!search_ || !ahead_) return false;
  current_ = std::move(*ahead_);
  ahead_ = search_->Next();
  return ahead_.has_value();
}

void CFileFinder::OpenSearch(CStringView path) {
  CFileFinder::Close();
  error_ = search_.emplace(MapPath(path)).GetError();
}

SearchStep CFileFinder::StepNextFile() {
  if (!search_ || search_->IsOver()) return SearchStep::Finished;
  std::optional<DirectoryEntry> entry = search_->Step();
  if (entry) {
    current_ = std::move(*entry);
    return SearchStep::Found;
  }
  return search_->IsOver() ? SearchStep::Finished : SearchStep::NotYet;
}

void CFileFinder::Close() {
  search_.reset();
  current_ = {};
  ahead_.reset();
}

bool CFileFinder::IsDots() const {
  return IsDirectory() && (current_.name == u"." || current_.name == u"..");
}

std::optional<CTime> CFileFinder::GetLastWriteTime() const {
  return Report(current_.times.last_write);
}

std::optional<CTime> CFileFinder::GetCreationTime() const {
  return Report(current_.times.creation);
}

std::optional<CTime> CFileFinder::GetLastAccessTime() const {
  return Report(current_.times.last_access);
}

std::optional<CTime> CFileFinder::Report(CTime time) const {
  if (!search_) return std::nullopt;
  return IsSaneFileTime(time) ? time : CTime();
}

}  // namespace harbix
