#include "app/shell/document.h"

#include "app/settings/app_settings.h"
#include "platform/core/own_places.h"

namespace harbix {

bool CHarbixDoc::OnNewDocument() {
  os::TakeOwnPlaces();  // While no client can have moved the program or linked to its files.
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
