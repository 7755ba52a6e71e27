// The device's application manager.
//
//   AppManager <description>   installs the package that the file describes
//   AppManager --register      enters this program in the registry, for installers to find

#include <filesystem>
#include <iostream>

#include <fmt/format.h>

#include "platform/app_manager/installation.h"
#include "platform/app_manager/package.h"
#include "platform/app_manager/registration.h"
#include "platform/core/exception.h"
#include "platform/core/home.h"
#include "platform/core/registry.h"
#include "platform/ui/application.h"
#include "platform/ui/message_box.h"
#include "platform/ui/toolkit.h"

namespace harbix {
namespace {

class CAppManager : public CApplication {
 public:
  explicit CAppManager(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {}

  bool InitInstance() override {
    if (arguments_.size() != 1) return Fail(u"usage: AppManager <description> | --register");
    if (arguments_.front() == "--register") {
      Register();
    } else {
      Install(arguments_.front());
    }
    return false;
  }

 private:
  void Register() {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !os::WriteRegistryKey(os::APP_MANAGER_KEY,
                                       {{.name = u"", .text = FromCodePage(program.native())}})) {
      Fail(u"Cannot write the registry in " + FromCodePage(os::GetHomeDirectory().native()));
    }
  }

  void Install(const std::filesystem::path& description) {
    try {
      const auto folder = os::InstallPackage(os::LoadPackage(description));
      const std::string news = fmt::format("Installed in \"{}\".", folder.native());
      std::cout << news << std::endl;
      ShowOnDisplay(FromCodePage(news), MessageIcon::Information);
    } catch (const CException& failure) {
      const CString reason = FromCodePage(failure.what());
      Fail(reason);
      ShowOnDisplay(reason, MessageIcon::Stop);
    }
  }

  /// An installer does not wait for us, so nobody may be watching the terminal.
  static void ShowOnDisplay(CStringView text, MessageIcon icon) {
    if (HasDisplay()) ShowMessage(text, icon);
  }

  std::vector<std::string> arguments_;
};

}  // namespace
}  // namespace harbix

int main(int argc, char** argv) {
  const harbix::CToolkit toolkit("AppManager");
  return harbix::CAppManager({argv + 1, argv + argc}).Run();
}
