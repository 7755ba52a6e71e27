/*
 * Decides by a list of masked addresses and a policy for the unmatched whether a client may
 * connect, and keeps the address to listen on. The order of the rules does not matter, since one
 * match is enough. The two summary questions look at the rules without any client at hand.
 */
#include "engine/access/address_filter.h"

#include <algorithm>
#include <vector>

#include "platform/core/exception.h"

namespace harbix {
namespace {

/// 0.0.0.0 stands for no host, so no client connects from it.
constexpr IpRule NO_HOST_ONLY = {.address = 0, .mask = UINT32_MAX};

std::vector<IpRule> rules;
bool unmatched_allowed = true;
CString bind_address = u"0.0.0.0";

bool MatchesEveryAddress(const IpRule& rule) {
  // A zero mask compares no bits, so the rule's own address is irrelevant.
  return rule.mask == 0;
}

bool MatchesNoClient(const IpRule& rule) {
  return rule.address == NO_HOST_ONLY.address && rule.mask == NO_HOST_ONLY.mask;
}

}  // namespace

void SetIpPolicy(bool allow_unmatched) {
  unmatched_allowed = allow_unmatched;
}

void AddIpRule(CStringView address, CStringView mask) {
  const auto address_bits = ParseIPv4(address);
  const auto mask_bits = ParseIPv4(mask);
  if (!address_bits || !mask_bits) return;
  try {
    rules.push_back({*address_bits, *mask_bits});
  } catch (const CMemoryException&) {
    // The rules that fitted stay in force.
  }
}

void ClearIpRules() {
  rules.clear();
}

bool IsAddressAllowed(CStringView address) {
  const auto bits = ParseIPv4(address);
  if (!bits) return false;
  const bool matched = std::ranges::any_of(
      rules, [&](const IpRule& rule) { return AddressMatches(*bits, rule.address, rule.mask); });
  // With unmatched addresses allowed, a match gives true != true and is refused; with them
  // refused, a match gives true != false and is allowed.
  return matched != unmatched_allowed;
}

bool RefusesEveryClient() {
  // all_of is true for an empty list, which covers Deny without rules.
  return unmatched_allowed ? std::ranges::any_of(rules, MatchesEveryAddress)
                           : std::ranges::all_of(rules, MatchesNoClient);
}

bool AdmitsEveryClient() {
  return unmatched_allowed ? std::ranges::all_of(rules, MatchesNoClient)
                           : std::ranges::any_of(rules, MatchesEveryAddress);
}

void SetBindAddress(CStringView address) {
  bind_address = address;
}

CString GetBindAddress() {
  return bind_address;
}

}  // namespace harbix
