#pragma once

#include <optional>

#include "engine/streams/listing_parser.h"
#include "engine/streams/telnet_stream.h"
#include "engine/vfs/share_point_finder.h"

namespace harbix {

enum class ListingForm { Long, NamesOnly };

/// Writes a directory listing to a data connection, one bounded portion at a time: a portion
/// formats up to 255 entries, and ends early at a part of the directory where nothing matched, so
/// that a pattern that matches little of a large folder costs many short events. It can also read
/// one that a peer sends.
class CFtpListStream : public CFtpTelnetStream {
 public:
  using CFtpTelnetStream::CFtpTelnetStream;

  /// Whose home directory the listings show. The user must outlive the stream's use.
  void SetUser(const CSessionUser* user) { user_ = user; }

  /// Begins a listing of what a virtual path matches, which may be nothing. False when the
  /// directory cannot be read: that must not pass for an empty one.
  bool OpenListing(CStringView pattern, ListingForm form);

  /// Produces a portion. False when the listing has been delivered.
  bool ProduceListing();

  /// Passes over lines with too few fields to be an entry, such as "total 12".
  std::optional<CString> ReadLineAvailable() override;
  std::optional<ListingEntry> ParseNextEntry();

 protected:
  void Reset() override;

 private:
  /// False when this part of the directory held nothing to list, and more is left to read.
  bool FormatNextEntry(int current_year);

  const CSessionUser* user_ = nullptr;
  std::optional<CSharePointFinder> finder_;  ///< There while the search goes on.
  ListingForm form_ = ListingForm::Long;
};

}  // namespace harbix
