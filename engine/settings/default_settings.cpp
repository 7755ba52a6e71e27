/*
 * Holds the engine's starting values in one table and copies them into a property set, so that a
 * setting gains a default by gaining a row.
 */
#include "engine/settings/default_settings.h"

#include "engine/settings/setting_keys.h"

namespace harbix {
namespace {

// Switches and numbers are written as text too, in the forms that `SWITCHES` and `NUMBERS` in
// setting_keys.h describe. A key without a row, such as `ANON_WRITE`, gets no default.
constexpr struct {
  CStringView key;
  CStringView value;
} DEFAULTS[] = {
    {setting::SYS_NAME, u""},
    {setting::SYS_ADMIN_EMAIL, DEFAULT_ADMIN_EMAIL},
    {setting::SYS_IDLE_TIMEOUT, u"300"},
    {setting::SYS_LOGIN_ATTEMPTS, u"3"},
    {setting::SYS_CMD_TIMEOUT, u"5"},
    {setting::SYS_WELCOME_MSG_STATE, u"false"},
    {setting::SYS_WELCOME_MSG, u""},
    {setting::SYS_CWD_MSG_STATE, u"true"},
    {setting::SYS_ANON_STATE, u"false"},

    {setting::SYS_CONSOLE_STATE, u"false"},
    {setting::SYS_CONSOLE_PORT, u"1205"},
    {setting::SYS_CONSOLE_PASS, u""},
    {setting::SYS_CONSOLE_AUTH_PEER, u"false"},

    {setting::SYS_DEFLATE_STATE, u"true"},
    {setting::SYS_DEFL_COMPR_LEVEL, u"7"},
    {setting::SYS_DEFL_MEM_LEVEL, u"8"},
    {setting::SYS_DEFL_WINDOW_SIZE, u"15"},

    {setting::SYS_REQ_SSL_LOGIN, u"false"},
    {setting::SSL_STATE, u"false"},
    {setting::SSL_CERT_FILE, u""},
    {setting::SSL_KEY_FILE, u""},
    {setting::SSL_AUTH_CLIENT, u"false"},
    {setting::SSL_PASS_PHRASE, u""},
    {setting::SSL_VERIFY_CERT, u"false"},

    {setting::NET_TCP_PORT_STATE, u"true"},
    {setting::NET_TCP_PORT, u"21"},
    {setting::NET_MAX_CONNECTION, u"64"},
    {setting::NET_LOGINS_PER_IP, u"4"},
    {setting::NET_PORT_STATE, u"false"},
    {setting::NET_POLICY, u"true"},
    {setting::NET_RULE_COUNT, u"0"},
    {setting::NET_FIX_IP_STATE, u"false"},
    {setting::NET_FIX_IP_ADDRESS, u"0.0.0.0"},
};

}  // namespace

void WriteDefaultSettings(CPropertySet& settings) {
  // Only sets and never removes: a changed `NET_TCP_PORT` goes back to "21", while a key outside
  // the table keeps its value.
  for (const auto& [key, value] : DEFAULTS) settings.SetString(key, value);
}

}  // namespace harbix
