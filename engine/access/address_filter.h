#pragma once

// Which addresses may connect, and which local address the engine listens on. Both hold for the
// whole process. User-interface thread only.

#include "foundation/util/ipv4.h"
#include "platform/core/text.h"

namespace harbix {

using IpRule = MaskedAddress;

/// Says what happens to an address that no rule matches; a match gets the opposite. True at start.
void SetIpPolicy(bool allow_unmatched);

/// Does nothing unless both texts are in dotted form.
void AddIpRule(CStringView address, CStringView mask);

void ClearIpRules();

/// A text that is no address is refused under either policy.
bool IsAddressAllowed(CStringView address);

/// Whether the rules and the policy leave no address that a client could connect from. Under
/// Accept that takes a rule that matches every address; under Deny, rules that match none but
/// 0.0.0.0, or no rule at all.
bool RefusesEveryClient();

/// The converse: whether every address that a client could connect from is allowed.
bool AdmitsEveryClient();

/// "0.0.0.0", every interface, at start.
void SetBindAddress(CStringView address);
CString GetBindAddress();

}  // namespace harbix
