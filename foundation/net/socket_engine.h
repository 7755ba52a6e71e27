#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>

#include "foundation/net/socket_slot.h"
#include "platform/core/text.h"

namespace harbix {

/// Holds the engine lock, which guards the engine's tables and every socket object. It is
/// re-entrant. Whoever also needs a lock of their own takes that one first.
class CEngineLock {
 public:
  CEngineLock();

 private:
  std::lock_guard<std::recursive_mutex> guard_;
};

/// The first level of the socket engine: the table of all sockets, their ports and byte totals, and
/// the polling thread that finds the ready ones.
///
/// The state is process-wide, and one engine object at a time starts and stops it. The polling
/// thread sleeps until a waiting socket turns ready or `Wake` announces a tick. It then makes one
/// pass over the table with the engine lock held, and never blocks inside it.
class CSocketEngine {
 public:
  static constexpr size_t MAX_SOCKETS = 512;

  CSocketEngine() = default;
  CSocketEngine(const CSocketEngine&) = delete;
  CSocketEngine& operator=(const CSocketEngine&) = delete;

  /// Cleans up, so that the polling thread never outlives what it works on.
  virtual ~CSocketEngine();

  /// No socket can be created before this has succeeded.
  virtual bool Startup();

  /// Closes every socket and waits for the polling thread to end. Not with the engine lock held.
  virtual void Cleanup();

  /// The tick, every 75 ms: serves the wishes that were put off.
  virtual void Wake();

  /// Where sockets created with port 0 get their port; see `CPortAllocator`.
  static void SetPortRange(uint16_t low, uint16_t high);
  static void SetUsePortRange(bool use_range);
  static std::optional<uint16_t> PickRangePort();
  static void MarkRangePort(uint16_t port, bool bound);

  static uint64_t GetTotalBytesReceived();
  static uint64_t GetTotalBytesSent();
  static size_t GetSocketCount();

  // The rest is for the socket classes, which hold the engine lock.

  /// Null when all slots are taken.
  static SocketSlot* AllocSocketSlot(CSlotOwner& owner);

  /// Closes the slot's handle and releases its port.
  static void FreeSocketSlot(SocketSlot& slot);

  /// An empty address means all interfaces. `os::GetLastSocketError` says why it failed.
  static bool CreateAndBind(SocketSlot& slot, CStringView address, uint16_t port);

  /// Makes the slot's socket listen. A port that was drawn and that another program has taken
  /// meanwhile gives way to another, on a new handle; see `CPortAllocator`.
  static bool Listen(SocketSlot& slot, int backlog);

  /// Lets the slot's readiness wake the polling thread, as far as its wishes ask for that.
  static void WatchSlot(SocketSlot& slot);

  static void CountBytes(uint64_t sent, uint64_t received);

  /// How many ticks the polling thread has served so far.
  static uint64_t GetTickCount();

 protected:
  /// Oldest first.
  static std::span<SocketSlot* const> GetUsedSlots();

 private:
  bool started_ = false;
};

}  // namespace harbix
