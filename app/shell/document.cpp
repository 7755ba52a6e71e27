#include "app/shell/document.h"

#include "app/settings/app_settings.h"

namespace harbix {

bool CHarbixDoc::OnNewDocument() {
  // The controller has no settings yet at `Init`, which is what keeps its console port shut.
  return controller_.Init() && StartServer();
}

bool CHarbixDoc::StartServer() {
  controller_.DeleteConnections();
  controller_.GetSettings().Assign(GetSettingsStore());
  if (controller_.StartService()) return true;

  StopServer();  // A start that got half way must not pass for a running service.
  return false;
}

}  // namespace harbix
