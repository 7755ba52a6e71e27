#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <QIcon>
#include <QWidget>

#include "platform/core/clock.h"
#include "platform/core/text.h"

namespace Ui {
class StatusView;
}

namespace harbix {

/// What the list shows of one session.
struct SessionRow {
  CString user;  ///< The user's name, or the identity that an anonymous user gave.
  CTime start_time;
  uint64_t files_uploaded = 0;
  uint64_t files_downloaded = 0;
  CString command_line;  ///< With any password masked already.
  bool secure = false;
};

/// The main window's form: the server's counters and a row for each client. It knows nothing of the
/// server and shows what it was last given, always as plain text; a value that did not change
/// causes no painting. User-interface thread only.
class CStatusView : public QWidget {
 public:
  /// For `DeleteRows`: no limit on that side.
  static constexpr int ALL = -1;

  explicit CStatusView(QWidget* parent = nullptr);
  ~CStatusView() override;

  /// Runs once, when the view first shows its document: keeps the device's address, nothing when
  /// it is unknown, and names where clients find the server in the heading.
  void OnInitialUpdate(std::optional<CString> address, std::optional<uint16_t> port);

  /// Names the device's address and the port that listens in the heading, after each start or
  /// stop. Without an address, or while no port listens, the heading names neither.
  void ShowListenPort(std::optional<uint16_t> port);

  /// Writes a row, or adds one when `row` is beyond the last.
  void SetRow(int row, const SessionRow& session);

  /// Removes the rows from `first` up to, but without, `last`.
  void DeleteRows(int first, int last);

  void SetUptime(CTime start);

  /// Shows `text` in place of the uptime.
  void SetStateText(CStringView text);

  void SetSessions(uint64_t current, uint64_t total);
  void SetTraffic(uint64_t bytes_sent, uint64_t bytes_received);
  void SetTransfers(uint64_t files_up, uint64_t files_down);

 private:
  std::unique_ptr<Ui::StatusView> form_;
  std::optional<CString> address_;
  QIcon plain_icon_;
  QIcon secure_icon_;
};

}  // namespace harbix
