#include "engine/messages/records.h"

namespace harbix {

void CFtpConnMsg::ExchangeFields(CArchive& archive) {
  archive.Exchange(id, secured, minutes, user, peer, last_command, directory);
}

void CFtpEventMsg::ExchangeFields(CArchive& archive) {
  archive.Exchange(id, code, text);
}

void CFtpSharePtMsg::ExchangeFields(CArchive& archive) {
  archive.Exchange(id, name, path, reserved, space_total, space_part);
  if (version >= 2) ExchangeTimedValues(archive, usage_history);
}

void CFtpFileEventMsg::ExchangeFields(CArchive& archive) {
  archive.Exchange(sequence, flags, kind, file, user, start, end, file_bytes, data_bytes);
}

}  // namespace harbix
