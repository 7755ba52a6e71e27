#include "platform/core/host_names.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <memory>

#include "platform/core/format.h"

namespace harbix::os {
namespace {

bool HoldsNul(CStringView text) {
  return text.find(u'\0') != CStringView::npos;
}

}  // namespace

std::optional<uint32_t> ParseAddress(CStringView text) {
  in_addr address{};
  if (HoldsNul(text) || inet_pton(AF_INET, ToCodePage(text).c_str(), &address) != 1) {
    return std::nullopt;
  }
  return ntohl(address.s_addr);
}

CString AddressToText(uint32_t address) {
  return Format("{}.{}.{}.{}", address >> 24, address >> 16 & 0xFF, address >> 8 & 0xFF,
                address & 0xFF);
}

std::optional<CString> GetHostName() {
  std::array<char, 256> name{};
  if (gethostname(name.data(), name.size() - 1) != 0) return std::nullopt;
  return FromCodePage(name.data());
}

std::vector<uint32_t> LookUpHost(CStringView name) {
  const addrinfo hints{.ai_family = AF_INET, .ai_socktype = SOCK_STREAM};
  addrinfo* first = nullptr;
  if (HoldsNul(name) || getaddrinfo(ToCodePage(name).c_str(), nullptr, &hints, &first) != 0) {
    return {};
  }
  const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> answer(first, freeaddrinfo);

  std::vector<uint32_t> addresses;
  for (const addrinfo* entry = first; entry != nullptr; entry = entry->ai_next) {
    const uint32_t address = ntohl(reinterpret_cast<sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr);
    if (std::find(addresses.begin(), addresses.end(), address) == addresses.end()) {
      addresses.push_back(address);
    }
  }
  return addresses;
}

}  // namespace harbix::os
