#include <sstream>

#include <QGroupBox>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <gmock/gmock.h>

#include "platform/ui/qt_text.h"
#include "tests/app/shell/app_fixture.h"
#include "tests/support/scratch_home.h"

namespace harbix::test {
namespace {

using CommandsTest = AppFixture;

ModalStep AnswerStopQuestion(QMessageBox::StandardButton button) {
  return AnswerMessage("This operation will stop the FTP server. Do you want to continue?", button);
}

TEST_F(CommandsTest, StopDismissesTheClientsAndStartServesAgain) {
  Launch();
  for (const char* stop : {"stop", "refuse"}) {
    EXPECT_FALSE(IsOffered("start"));
    CFtpClient client(port.Get());

    Choose(stop);
    EXPECT_EQ(client.ReadReply().code, 421);
    EXPECT_FALSE(port.HasListener());
    EXPECT_FALSE(IsOffered("stop"));
    EXPECT_FALSE(IsOffered("refuse"));

    Choose("start");  // The client has not left yet.
    EXPECT_EQ(CFtpClient(port.Get()).GetGreeting().code, 220);
  }
}

TEST_F(CommandsTest, TheTitleNamesThePortThatWasPickedAtEachStart) {
  Launch({{"NetTcpPort", "0"}});
  const auto& activity = Find<QGroupBox>(Frame().GetStatusView(), "activity");
  for (int start = 0; start < 2; ++start) {
    const std::optional<SocketAddress> address = app->GetFtpDocument()->GetListenAddress();
    ASSERT_TRUE(address);
    EXPECT_NE(address->port, 0);
    EXPECT_TRUE(activity.title().endsWith(QString(":%1").arg(address->port)))
        << activity.title().toStdString();
    EXPECT_EQ(CFtpClient(address->port).GetGreeting().code, 220);
    Choose("stop");
    Choose("start");
  }
}

TEST_F(CommandsTest, TheHeadingNamesThePortThatListensAfterEachStart) {
  Launch();
  const std::optional<CString> host = CHarbixController::GetHostAddress();
  ASSERT_TRUE(host);
  const auto& activity = Find<QGroupBox>(Frame().GetStatusView(), "activity");
  const CReservedPort second_port;
  const CReservedPort third_port;
  // After a fixed port, one that the host picks, and a fixed port again.
  for (const uint16_t typed : {second_port.Get(), uint16_t{0}, third_port.Get()}) {
    Choose("settings", {AnswerStopQuestion(QMessageBox::Yes), [&](QWidget& sheet) {
                          Type(sheet, "port", std::to_string(typed));
                          PressKey(sheet, Qt::Key_Tab);
                          Click(sheet, "ok");
                        }});
    Choose("start");
    const std::optional<SocketAddress> address = app->GetFtpDocument()->GetListenAddress();
    ASSERT_TRUE(address);
    if (typed != 0) {
      EXPECT_EQ(address->port, typed);
    }
    EXPECT_EQ(activity.title(),
              QString("Activity - %1:%2").arg(ToQString(*host)).arg(address->port));
    EXPECT_EQ(CFtpClient(address->port).GetGreeting().code, 220);
  }

  // Then no port listens: after a stop, with the port switched off, and when another program
  // holds it.
  Choose("stop");
  EXPECT_EQ(activity.title(), "Activity");
  SetStringSetting(setting::NET_TCP_PORT_STATE, u"false");
  Choose("start");
  EXPECT_FALSE(app->GetFtpDocument()->GetListenAddress());
  EXPECT_EQ(activity.title(), "Activity");

  const CPeerListener squatter("127.0.0.1");
  SetStringSetting(setting::NET_TCP_PORT_STATE, u"true");
  SetIntSetting(setting::NET_TCP_PORT, squatter.GetPort());
  Choose("start", {AnswerMessage("Unable to start server!")});
  EXPECT_EQ(activity.title(), "Activity");
}

TEST_F(CommandsTest, AFailedStartSaysSoAndLeavesTheServiceOffline) {
  Launch();
  const CPeerListener squatter("127.0.0.1");
  const std::pair<CStringView, int> faults[] = {{setting::NET_TCP_PORT, squatter.GetPort()},
                                                {setting::NET_MAX_CONNECTION, -1}};
  for (const auto& [key, bad_value] : faults) {
    Choose("stop");
    const int good_value = GetIntSetting(key);
    SetIntSetting(key, bad_value);
    Choose("start", {AnswerMessage("Unable to start server!")});
    EXPECT_FALSE(port.HasListener());
    WaitUntil([&] { return TextOf(Frame(), "uptime") == "Offline"; });

    SetIntSetting(key, good_value);
    Choose("start");
    WaitUntil([&] { return TextOf(Frame(), "uptime") != "Offline"; });
  }
}

TEST_F(CommandsTest, SettingsAskBeforeTheyStopTheServiceAndLeaveItStopped) {
  Launch();
  Choose("settings", {AnswerStopQuestion(QMessageBox::No)});
  EXPECT_TRUE(port.HasListener());

  const ModalStep cancel = [](QWidget& sheet) { Click(sheet, "cancel"); };
  Choose("settings", {AnswerStopQuestion(QMessageBox::Yes), cancel});
  EXPECT_FALSE(port.HasListener());
  EXPECT_TRUE(IsOffered("start"));

  Choose("settings", {cancel});
}

TEST_F(CommandsTest, SavedSettingsCountFromTheNextStart) {
  Launch();
  for (const std::string button : {"ok", "apply"}) {  // After Apply the sheet is cancelled.
    WriteHostFile(DevicePath(button + "/name.txt"), button);
    const CReservedPort new_port;
    Choose("settings", {AnswerStopQuestion(QMessageBox::Yes), [&](QWidget& sheet) {
                          Type(sheet, "root_folder", "\\" + button);
                          Type(sheet, "port", std::to_string(new_port.Get()));
                          PressKey(sheet, Qt::Key_Tab);
                          Click(sheet, button.c_str());
                        }});
    Choose("start");

    CFtpClient client(new_port.Get());
    client.LogIn();
    EXPECT_EQ(client.Download("RETR name.txt"), button);
  }
}

TEST_F(CommandsTest, OkRewritesOnlyTheLinesOfTheValueThatWasChanged) {
  Create();
  WriteRegistryForPort(port,
                       "SysCmdTimeout = 0\n"
                       "SysAdminEmail=50%off@example.com\n"
                       "AnonWrite=false\n"
                       "; The last line counts.\n"
                       "\tAnonWrite = true\n"
                       "SysIdleTimeout=300\n");
  const std::string before = ReadHostFile(RegistryPath());
  ASSERT_TRUE(app->InitInstance());
  Choose("settings", {AnswerStopQuestion(QMessageBox::Yes), [&](QWidget& sheet) {
                        Type(sheet, "idle_timeout", "60");
                        PressKey(sheet, Qt::Key_Tab);
                        Click(sheet, "ok");
                      }});

  std::string expected = before;
  expected.replace(expected.find("SysIdleTimeout=300"), 18, "SysIdleTimeout=60");
  const std::string after = ReadHostFile(RegistryPath());
  ASSERT_EQ(after.substr(0, expected.size()), expected);
  // Below them come the settings that the file did not hold yet.
  std::istringstream added(after.substr(expected.size()));
  for (std::string line; std::getline(added, line);) {
    EXPECT_EQ(before.find("\n" + line.substr(0, line.find('=') + 1)), std::string::npos) << line;
  }
}

TEST_F(CommandsTest, ClientsAreServedUnderTheAboutBoxAndAnOpenMenu) {
  Launch();
  ShowWindow();
  Choose("about", {[&](QWidget& box) {
           EXPECT_EQ(box.windowTitle(), "About Tarvel FTP");
           EXPECT_EQ(TextOf(box, "title"), "Tarvel FTP Pro (WINCE)\nVersion 1.70");
           CFtpClient(port.Get()).LogIn();
           Click(box, "ok");
           EXPECT_FALSE(box.isVisible());
         }});

  auto& menu = Find<QMenu>(Frame(), "server_menu");
  menu.popup({});
  CFtpClient(port.Get()).LogIn();
  EXPECT_TRUE(menu.isVisible());
}

TEST_F(CommandsTest, OnlyTheLeftButtonOnTheTrayIconShowsTheWindow) {
  Launch();
  auto* tray = Frame().findChild<QSystemTrayIcon*>();
  ASSERT_NE(tray, nullptr);
  tray->activated(QSystemTrayIcon::Context);
  Frame().OnTrayNotify(ID_TRAYICON + 1, TrayMouseMessage::LeftButtonDown);
  EXPECT_FALSE(Frame().isVisible());
  tray->activated(QSystemTrayIcon::Trigger);
  EXPECT_TRUE(Frame().isVisible());

  Choose("hide_window");
  EXPECT_FALSE(Frame().isVisible());
  EXPECT_EQ(CFtpClient(port.Get()).GetGreeting().code, 220);
}

TEST_F(CommandsTest, TheKeysForNewAndOpenLeaveTheServiceAlone) {
  Launch();
  ShowWindow();
  CFtpClient client(port.Get());
  client.LogIn();
  for (const Qt::Key key : {Qt::Key_N, Qt::Key_O}) {
    RunModal([&] { QTest::keyClick(&Frame(), key, Qt::ControlModifier); }, {});
    client.Converse({{"NOOP", 200}});
  }
}

TEST_F(CommandsTest, ExitTheCloseButtonAndASignalUnderTheSheetEndTheProgram) {
  const std::function<void()> ways_out[] = {
      [&] { Find<QAction>(Frame(), "exit").trigger(); },
      [&] { Frame().close(); },
      [&] {
        Choose("stop");
        QTimer::singleShot(0, [] { std::raise(SIGTERM); });
        Find<QAction>(Frame(), "settings").trigger();
      },
  };
  for (const auto& leave : ways_out) {
    Create();
    QTimer::singleShot(0, [&] {
      ShowWindow();
      leave();
    });
    EXPECT_EQ(app->Run(), 0);
    EXPECT_EQ(Frame().findChild<QSystemTrayIcon*>(), nullptr);
    app.reset();
    EXPECT_FALSE(port.HasListener());
  }
}

}  // namespace
}  // namespace harbix::test
