#include "engine/controller/session_pool.h"

#include <chrono>
#include <utility>

namespace harbix {

bool IsConnectedTo(const CHarbixConnection& session, CStringView address) {
  const auto peer = session.GetControlSocket().GetPeerName();
  return peer && peer->address == address;
}

void CSessionPool::Reserve(size_t count) {
  all_.reserve(count);
  free_.reserve(count);
  active_.reserve(count);
}

void CSessionPool::AddFree(std::unique_ptr<CHarbixConnection> session) {
  all_.push_back(std::move(session));
  free_.push_back(all_.back().get());
}

void CSessionPool::Clear() {
  active_.clear();
  free_.clear();
  all_.clear();
}

void CSessionPool::StartNextFree(uint64_t connection_number, CStringView peer) {
  CHarbixConnection& session = *free_.back();
  CFtpConnMsg record;
  record.peer = peer;
  record.directory = session.GetCurrentDirectory();

  active_.push_back({&session, std::move(record)});
  free_.pop_back();
  NumberFrom(active_.size() - 1);
  session.SetConnectionNumber(connection_number);
  session.StartSession();
  active_.back().record.creation_time = session.GetStartTime();
}

bool CSessionPool::Release(CHarbixConnection& session) {
  const std::optional<size_t> position = session.GetActivePosition();
  if (!position) return false;

  active_.erase(active_.begin() + static_cast<ptrdiff_t>(*position));
  NumberFrom(*position);
  if (console_cursor_ > *position) --console_cursor_;

  session.SetConnectionNumber(0);
  session.SetActivePosition(std::nullopt);
  free_.push_back(&session);
  return true;
}

void CSessionPool::UpdateRecord(const CHarbixConnection& session) {
  const std::optional<size_t> position = session.GetActivePosition();
  if (!position) return;

  CFtpConnMsg& record = active_[*position].record;
  const std::chrono::seconds age = CTime::Now() - record.creation_time;
  record.minutes = static_cast<int32_t>(age / std::chrono::minutes(1));
  record.user = session.GetUser().GetIdentity();
  record.last_command = session.GetMaskedCommandLine();
  record.directory = session.GetCurrentDirectory();

  const CFtpSocket& control = session.GetControlSocket();
  record.secured = control.IsSecure() ? 1 : 0;
  if (const auto peer = control.GetPeerName()) record.peer = peer->address;
}

void CSessionPool::NumberFrom(size_t position) {
  for (; position < active_.size(); ++position) {
    active_[position].session->SetActivePosition(position);
    active_[position].record.id = static_cast<int32_t>(position);
  }
}

}  // namespace harbix
