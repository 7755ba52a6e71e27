#pragma once

#include <memory>

#include <QAction>
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "app/shell/harbix_app.h"
#include "tests/support/ftp_client.h"
#include "tests/support/server_process.h"
#include "tests/support/wait.h"
#include "tests/support/widgets.h"

namespace harbix::test {

/// The whole application inside the test. Its message loop runs whenever the test waits.
class AppFixture : public testing::Test {
 protected:
  /// Stores the settings that `app` will start with. Errors cost a client no pause.
  void Create(const StoredSettings& settings = {}) {
    StoreSettings({{"NetTcpPort", std::to_string(port.Get())}, {"SysCmdTimeout", "0"}});
    StoreSettings(settings);
    app = std::make_unique<CHarbixApp>();
  }

  void Launch(const StoredSettings& settings = {}) {
    Create(settings);
    if (!app->InitInstance()) throw std::runtime_error("the application does not start");
  }

  void TearDown() override { app.reset(); }

  CMainFrame& Frame() { return app->GetMainFrame(); }

  /// As a tap on the tray icon does.
  void ShowWindow() { Frame().OnTrayNotify(ID_TRAYICON, TrayMouseMessage::LeftButtonDown); }

  bool IsOffered(const char* command) { return Find<QAction>(Frame(), command).isEnabled(); }

  void Choose(const char* command, const ModalSteps& steps = {}) {
    EXPECT_TRUE(IsOffered(command)) << command;
    RunModal([&] { Find<QAction>(Frame(), command).trigger(); }, steps);
  }

  CReservedPort port;
  std::unique_ptr<CHarbixApp> app;

 private:
  CBackgroundWork message_loop_{[] { QCoreApplication::processEvents(); }};
};

}  // namespace harbix::test
