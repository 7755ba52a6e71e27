#include "engine/controller/histories.h"

#include <utility>

#include "engine/messages/request.h"

namespace harbix {

const CHistory* ServiceHistories::Find(uint8_t kind, int32_t index) const {
  if (index < 0) return nullptr;
  const auto one_of = [index](const CHistory& first, const CHistory& second) -> const CHistory* {
    if (index > 1) return nullptr;
    return index == 0 ? &first : &second;
  };

  switch (kind) {
    case FTP_HIST_SHAREPOINT:
      return std::cmp_less(index, share_points.size()) ? &share_points[index] : nullptr;
    case FTP_HIST_NETWORK:
      return one_of(bytes_received, bytes_sent);
    case FTP_HIST_SESSIONS:
      return one_of(accepted, rejected);
    case FTP_HIST_TRANSFERS:
      return one_of(files_uploaded, files_downloaded);
    case FTP_HIST_RESERVED:
      return one_of(reserved[0], reserved[1]);
    default:
      return nullptr;
  }
}

void ServiceHistories::ResetBases() {
  for (CCounterHistory* history :
       {&bytes_received, &bytes_sent, &accepted, &rejected, &files_uploaded, &files_downloaded}) {
    history->ResetBase();
  }
}

}  // namespace harbix
