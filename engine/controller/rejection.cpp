#include "engine/controller/rejection.h"

#include <chrono>

#include "engine/access/address_filter.h"
#include "platform/core/exception.h"

namespace harbix {
namespace {

constexpr size_t BUFFER_SIZE = 8192;
constexpr std::chrono::seconds TIME_LIMIT{2};

}  // namespace

void CRejection::AllocBuffers() {
  stream_.AllocBuffers(BUFFER_SIZE, BUFFER_SIZE);
}

void CRejection::TurnAway(CFtpSocket& listener) {
  if (!listener.Accept(socket_)) return;
  busy_since_ = CTime::Now();
  const auto peer = socket_.GetPeerName();
  if (peer && IsAddressAllowed(peer->address)) {
    RejectBusy();
  } else {
    Close();
  }
}

void CRejection::OnSend() {
  try {
    if (IsBusy() && stream_.IsTransferring() && stream_.SendLines()) stream_.Shutdown();
  } catch (const CException&) {
    Close();
  }
}

void CRejection::OnTimer() {
  if (IsBusy() && std::chrono::abs(CTime::Now() - busy_since_) >= TIME_LIMIT) Close();
}

void CRejection::Close() {
  socket_.Close();
  stream_.Abort();
}

void CRejection::RejectBusy() {
  try {
    stream_.Begin();
    stream_.WriteLine(u"421 Service not available.");
  } catch (const CException&) {
    Close();
  }
}

}  // namespace harbix
