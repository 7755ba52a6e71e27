#include "engine/messages/host_info.h"

namespace harbix {

void CFtpSysMsg::ExchangeFields(CArchive& archive) {
  archive.Exchange(bytes, quantities[0], quantities[1], number);
  if (version >= 2) archive.Exchange(text);
  if (version >= 3) archive.Exchange(quantities[2], time);
}

void CFtpOsMsg::ExchangeFields(CArchive& archive) {
  archive.Exchange(bytes[0], numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], texts[0]);
  archive.Exchange(bytes[1], numbers[5], quantities[0], texts[1], texts[2], quantities[1]);
  if (version >= 2) archive.Exchange(texts[3]);
}

}  // namespace harbix
