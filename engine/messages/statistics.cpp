/*
 * Gives, for each message that carries figures, the order of its fields in the archive. Storing
 * and loading run through the same calls, so a field that is moved, dropped or retyped shifts
 * everything behind it in both directions.
 */
#include "engine/messages/statistics.h"

namespace harbix {

void CFtpReportMsg::ExchangeFields(CArchive& archive) {
  archive.Exchange(kind, index);
  ExchangeTimedValues(archive, samples);
}

void CFtpXferMsg::ExchangeFields(CArchive& archive) {
  // Totals run uploads first, histories downloads first. The two histories have the same type, so
  // swapping them would raise no error.
  archive.Exchange(files_uploaded, files_downloaded, bytes_uploaded, bytes_downloaded, reserved);
  ExchangeTimedValues(archive, downloads_per_hour);
  ExchangeTimedValues(archive, uploads_per_hour);
}

void CFtpUserMsg::ExchangeFields(CArchive& archive) {
  archive.Exchange(active, rejected, accepted, ended_by_idle_timeout, ended_by_error, ended_by_peer,
                   ended_by_shutdown, ended_otherwise, ended_by_failed_logins, reserved_a,
                   pool_size, reserved_b);
  ExchangeTimedValues(archive, accepted_per_hour);
  ExchangeTimedValues(archive, rejected_per_hour);
}

void CFtpNetMsg::ExchangeFields(CArchive& archive) {
  archive.Exchange(listen_address, bytes_received, bytes_sent, reserved_a, socket_count, reserved_b,
                   listen_port, reserved_c, reserved_d, reserved_e);
  ExchangeTimedValues(archive, received_per_hour);
  ExchangeTimedValues(archive, sent_per_hour);
}

}  // namespace harbix
