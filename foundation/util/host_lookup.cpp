#include "foundation/util/host_lookup.h"

#include <system_error>
#include <thread>

#include "platform/core/host_names.h"

namespace harbix {
namespace {

CStringList LookUpAddresses(CStringView name) {
  CStringList addresses;
  for (const uint32_t address : os::LookUpHost(name)) {
    addresses.push_back(os::AddressToText(address));
  }
  return addresses;
}

void Resolve(const ResolveRequest& request) {
  const CString& name = request.host_name;
  const CStringList addresses = os::ParseAddress(name) ? CStringList{name} : LookUpAddresses(name);
  if (addresses.empty()) {
    request.callback(ResolveStatus::Failed, name);
  } else {
    request.callback(ResolveStatus::Resolved, addresses.front());
  }
}

}  // namespace

std::optional<CString> GetLocalHostName() {
  return os::GetHostName();
}

std::optional<CStringList> GetLocalAddresses() {
  const auto name = GetLocalHostName();
  if (!name) return std::nullopt;
  return LookUpAddresses(*name);
}

bool ResolveHostAsync(ResolveRequest request) {
  try {
    std::thread(Resolve, std::move(request)).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace harbix
