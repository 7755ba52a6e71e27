#include "engine/messages/request.h"

namespace harbix {
namespace {

constexpr uint8_t CFtpReqMsg::*WISHES[] = {
    &CFtpReqMsg::want_system_info,   &CFtpReqMsg::want_os_info,
    &CFtpReqMsg::want_sessions,      &CFtpReqMsg::want_events,
    &CFtpReqMsg::want_share_points,  &CFtpReqMsg::want_transfer_stats,
    &CFtpReqMsg::want_session_stats, &CFtpReqMsg::want_network_stats,
    &CFtpReqMsg::want_schedule,      &CFtpReqMsg::want_file_events,
};

constexpr uint8_t CFtpReqMsg::*SESSION_ACTIONS[] = {&CFtpReqMsg::second_action,
                                                    &CFtpReqMsg::disconnect};

}  // namespace

void CFtpReqMsg::Merge(const CFtpReqMsg& incoming) {
  version = incoming.version;
  creation_time = incoming.creation_time;
  password = incoming.password;

  for (const auto wish : WISHES) this->*wish = (this->*wish != 0 || incoming.*wish != 0) ? 1 : 0;

  if (report_kind == FTP_HIST_NONE) {
    report_kind = incoming.report_kind;
    report_index = incoming.report_index;
  }

  for (const auto action : SESSION_ACTIONS) {
    if (this->*action != 0) continue;
    this->*action = incoming.*action;
    session_index = incoming.session_index;
    session_address = incoming.session_address;
  }
}

void CFtpReqMsg::ClearReport() {
  report_kind = FTP_HIST_NONE;
  report_index = NO_INDEX;
}

void CFtpReqMsg::ClearDisconnect() {
  disconnect = 0;
  session_index = NO_INDEX;
  session_address.clear();
}

void CFtpReqMsg::ExchangeFields(CArchive& archive) {
  archive.Exchange(want_system_info, want_os_info, want_sessions, want_events, disconnect,
                   session_index, session_address, password);
  if (version >= 2) archive.Exchange(want_share_points);
  if (version >= 3) {
    archive.Exchange(report_kind, report_index, want_transfer_stats, want_session_stats,
                     want_network_stats);
  }
  if (version >= 4) archive.Exchange(want_schedule, second_action);
  if (version >= 5) archive.Exchange(want_file_events, reserved);
}

}  // namespace harbix
