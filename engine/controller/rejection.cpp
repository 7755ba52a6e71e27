#include "engine/controller/rejection.h"

#include <algorithm>
#include <chrono>

#include "engine/access/address_filter.h"
#include "engine/streams/msg_stream.h"
#include "platform/core/clock.h"
#include "platform/core/exception.h"

namespace harbix {
namespace {

/// Refused clients seldom come in crowds, and each place is free again within a round trip.
constexpr size_t PLACES = 32;

/// Room for the one line, and for the answers to a client's Telnet options.
constexpr size_t BUFFER_SIZE = 1024;

/// For a client that does not even acknowledge what it has been sent.
constexpr std::chrono::seconds TIME_LIMIT{10};

}  // namespace

/// One refused client, from its accept until it has had its reply and our close.
class CRejection::CRefusal {
 public:
  explicit CRefusal(CFtpListener& owner) : socket_(owner) {}

  void AllocBuffers() { stream_.AllocBuffers(0, BUFFER_SIZE); }

  bool IsBusy() const { return socket_.IsOpen(); }
  bool Owns(const CFtpSocket* socket) const { return socket == &socket_; }

  void TurnAway(CFtpSocket& listener) {
    if (!listener.Accept(socket_)) return;
    busy_since_ = CTime::Now();
    const auto peer = socket_.GetPeerName();
    if (peer && IsAddressAllowed(peer->address)) {
      RejectBusy();
    } else {
      Close();
    }
  }

  void OnSend() {
    try {
      if (IsBusy() && stream_.IsTransferring() && stream_.SendLines()) stream_.Shutdown();
    } catch (const CException&) {
      Close();
    }
  }

  /// Our side is shut once everything has been sent, and our end counts as a byte, so the client
  /// has it all once it has acknowledged everything.
  void FreeWhenDone() {
    if (!IsBusy()) return;
    const bool delivered =
        stream_.HasState(FTP_STREAM_SHUT) && socket_.GetBytesDelivered() == socket_.GetBytesSent();
    if (delivered || std::chrono::abs(CTime::Now() - busy_since_) >= TIME_LIMIT) Close();
  }

  void Close() {
    socket_.Close();
    stream_.Abort();
  }

 private:
  /// Queues the reply. Our side is shut once it has been sent.
  void RejectBusy() {
    try {
      stream_.Begin();
      stream_.WriteLine(u"421 Service not available.");
    } catch (const CException&) {
      Close();
    }
  }

  CFtpSocket socket_;
  CFtpMsgStream stream_{&socket_};
  CTime busy_since_;
};

CRejection::CRejection(CFtpListener& owner) {
  refusals_.reserve(PLACES);
  for (size_t place = 0; place < PLACES; ++place) {
    refusals_.push_back(std::make_unique<CRefusal>(owner));
  }
}

CRejection::~CRejection() = default;

void CRejection::AllocBuffers() {
  for (const auto& refusal : refusals_) refusal->AllocBuffers();
}

bool CRejection::HasRoom() {
  FreeFinishedPlaces();
  return FindFreePlace() != nullptr;
}

bool CRejection::Owns(const CFtpSocket* socket) const {
  return Find(socket) != nullptr;
}

void CRejection::TurnAway(CFtpSocket& listener) {
  if (CRefusal* refusal = FindFreePlace()) refusal->TurnAway(listener);
}

void CRejection::OnSend(const CFtpSocket* socket) {
  if (CRefusal* refusal = Find(socket)) refusal->OnSend();
}

void CRejection::OnTimer() {
  FreeFinishedPlaces();
}

void CRejection::Close(const CFtpSocket* socket) {
  if (CRefusal* refusal = Find(socket)) refusal->Close();
}

void CRejection::FreeFinishedPlaces() {
  for (const auto& refusal : refusals_) refusal->FreeWhenDone();
}

CRejection::CRefusal* CRejection::FindFreePlace() const {
  const auto free =
      std::ranges::find_if(refusals_, [](const auto& refusal) { return !refusal->IsBusy(); });
  return free != refusals_.end() ? free->get() : nullptr;
}

CRejection::CRefusal* CRejection::Find(const CFtpSocket* socket) const {
  const auto found = std::ranges::find_if(
      refusals_, [socket](const auto& refusal) { return refusal->Owns(socket); });
  return found != refusals_.end() ? found->get() : nullptr;
}

}  // namespace harbix
