#include "platform/ui/toolkit.h"

#include <QLoggingCategory>

namespace harbix {
namespace {

/// The platform plug-ins to try, in order.
std::string ListPlatforms() {
  std::string platforms;
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    platforms += qgetenv("QT_QPA_PLATFORM").toStdString() + ";";
  }
  if (!qEnvironmentVariableIsEmpty("DISPLAY")) platforms += "xcb;";
  if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) platforms += "wayland;";
  return platforms + "offscreen";
}

}  // namespace

CToolkit::CToolkit(std::string program_name)
    : arguments_{std::move(program_name), "-platform", ListPlatforms()} {
  // Every socket event passes through the message loop, and the plain one is quicker than GLib's.
  qputenv("QT_NO_GLIB", "1");
  // Nothing here draws with OpenGL, whose drivers would take more memory than all the rest.
  qputenv("QT_XCB_GL_INTEGRATION", "none");
  // Running without a display is normal, yet Qt remarks on it. QT_LOGGING_RULES overrides this.
  QLoggingCategory::setFilterRules("*.info=false\n*.warning=false");

  for (std::string& argument : arguments_) argv_.push_back(argument.data());
  argc_ = static_cast<int>(argv_.size());
  argv_.push_back(nullptr);
  application_ = std::make_unique<QApplication>(argc_, argv_.data());
  QApplication::setQuitOnLastWindowClosed(false);
  os::SetScreen(&screen_);
}

CToolkit::~CToolkit() {
  os::SetScreen(nullptr);
}

}  // namespace harbix
