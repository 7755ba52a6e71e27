#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/messages/records.h"
#include "engine/session/harbix_connection.h"

namespace harbix {

using SessionList = std::vector<std::unique_ptr<CHarbixConnection>>;

/// Whether the session's control connection is open and comes from this dotted address.
bool IsConnectedTo(const CHarbixConnection& session, CStringView address);

/// Owns the session objects, and knows which are free and which serve a client.
///
/// The active ones are kept in order of admission, each with its record for the console. A record's
/// id is always its session's position, so that a console which takes an id from a fresh list names
/// the session that it means. User-interface thread only.
class CSessionPool {
 public:
  struct ActiveSession {
    CHarbixConnection* session;
    CFtpConnMsg record;
  };

  /// Makes room, so that nothing else here allocates a list. Throws `CMemoryException`.
  void Reserve(size_t count);

  void AddFree(std::unique_ptr<CHarbixConnection> session);

  /// Deletes every session, which cuts their clients off.
  void Clear();

  /// The session that is next in turn, the one released last; null when none is free.
  CHarbixConnection* GetNextFree() const { return free_.empty() ? nullptr : free_.back(); }

  /// Makes that session active and starts it. Its control socket has been connected to `peer`.
  void StartNextFree(uint64_t connection_number, CStringView peer);

  /// False, and nothing happens, for a session that is not active.
  bool Release(CHarbixConnection& session);

  void UpdateRecord(const CHarbixConnection& session);

  const SessionList& GetAll() const { return all_; }
  const std::vector<ActiveSession>& GetActive() const { return active_; }

  /// How many records the console has had of the list that it is reading. `Release` sees to it that
  /// no session is skipped.
  size_t& GetConsoleCursor() { return console_cursor_; }

 private:
  void NumberFrom(size_t position);

  SessionList all_;
  std::vector<CHarbixConnection*> free_;
  std::vector<ActiveSession> active_;
  size_t console_cursor_ = 0;
};

}  // namespace harbix
