/*
 * Gives each setting one constant for its key, so that the code that writes a default and the code
 * that reads it share a spelling. The quoted text is what a property set is asked for: changing it
 * leaves a value stored under the old key unread, while renaming the constant does not. The arrays
 * at the end sort keys by the form of their value, and a key in neither, such as
 * `SYS_WELCOME_MSG`, holds other text. A new key may therefore need an array entry here and a row
 * in default_settings.cpp.
 */
#pragma once

// The names of the settings. The switches and the numbers are listed at the end.

#include "platform/core/text.h"

namespace harbix::setting {

// The service
inline constexpr CStringView SYS_NAME = u"SysName";
inline constexpr CStringView SYS_ADMIN_EMAIL = u"SysAdminEmail";
// Has no row in the defaults table, so `WriteDefaultSettings` leaves its value as it is.
inline constexpr CStringView SYS_ROOT_FOLDER = u"SysRootFolder";
inline constexpr CStringView SYS_IDLE_TIMEOUT = u"SysIdleTimeout";
inline constexpr CStringView SYS_CMD_TIMEOUT = u"SysCmdTimeout";
inline constexpr CStringView SYS_LOGIN_ATTEMPTS = u"SysLoginAttempts";
inline constexpr CStringView SYS_WELCOME_MSG_STATE = u"SysWelcomeMsgState";
inline constexpr CStringView SYS_WELCOME_MSG = u"SysWelcomeMsg";
inline constexpr CStringView SYS_CWD_MSG_STATE = u"SysCwdMsgState";

// Logins and the anonymous user's rights
inline constexpr CStringView PASSWORD_FILE = u"PasswordFile";
inline constexpr CStringView SYS_ANON_STATE = u"SysAnonState";
// These four rights are switches without a default row, so resetting the settings does not change
// them.
inline constexpr CStringView ANON_WRITE = u"AnonWrite";
inline constexpr CStringView ANON_OVERWRITE = u"AnonOverwrite";
inline constexpr CStringView ANON_DELETE = u"AnonDelete";
inline constexpr CStringView ANON_RENAME = u"AnonRename";

// The remote console
inline constexpr CStringView SYS_CONSOLE_STATE = u"SysConsoleState";
inline constexpr CStringView SYS_CONSOLE_PORT = u"SysConsolePort";
inline constexpr CStringView SYS_CONSOLE_PASS = u"SysConsolePass";
inline constexpr CStringView SYS_CONSOLE_AUTH_PEER = u"SysConsoleAuthPeer";

// MODE Z
inline constexpr CStringView SYS_DEFLATE_STATE = u"SysDeflateState";
inline constexpr CStringView SYS_DEFL_COMPR_LEVEL = u"SysDeflComprLevel";
inline constexpr CStringView SYS_DEFL_MEM_LEVEL = u"SysDeflMemLevel";
inline constexpr CStringView SYS_DEFL_WINDOW_SIZE = u"SysDeflWindowSize";

// TLS
inline constexpr CStringView SSL_STATE = u"SSLState";
inline constexpr CStringView SSL_CERT_FILE = u"SSLCertFile";
inline constexpr CStringView SSL_KEY_FILE = u"SSLKeyFile";
inline constexpr CStringView SSL_PASS_PHRASE = u"SSLPassPhrase";
inline constexpr CStringView SSL_AUTH_CLIENT = u"SSLAuthClient";
// When on, a protected data connection must show the same peer certificate as the control
// connection, or the transfer ends with `DataSecurityCheckFailed`.
inline constexpr CStringView SSL_VERIFY_CERT = u"SSLVerifyCert";
inline constexpr CStringView SYS_REQ_SSL_LOGIN = u"SysReqSSLLogin";

// The network
inline constexpr CStringView NET_TCP_PORT_STATE = u"NetTcpPortState";
inline constexpr CStringView NET_TCP_PORT = u"NetTcpPort";
inline constexpr CStringView NET_MAX_CONNECTION = u"NetMaxConnection";
inline constexpr CStringView NET_LOGINS_PER_IP = u"NetLoginsPerIp";
// A switch, unlike `NET_TCP_PORT`, which holds the number.
inline constexpr CStringView NET_PORT_STATE = u"NetPortState";
inline constexpr CStringView NET_POLICY = u"NetPolicy";
inline constexpr CStringView NET_RULE_COUNT = u"NetRuleCount";
// Also decides whether STAT shows the control socket's address: it does so only while this is off.
inline constexpr CStringView NET_FIX_IP_STATE = u"NetFixIPState";
inline constexpr CStringView NET_FIX_IP_ADDRESS = u"NetFixIPAddress";

// The device
inline constexpr CStringView POWER_SAVE_OPT = u"PowerSaveOpt";

/// Every setting that holds "true" or "false", the application's own among them.
inline constexpr CStringView SWITCHES[] = {
    SYS_WELCOME_MSG_STATE,
    SYS_CWD_MSG_STATE,
    SYS_ANON_STATE,
    ANON_WRITE,
    ANON_OVERWRITE,
    ANON_DELETE,
    ANON_RENAME,
    SYS_CONSOLE_STATE,
    SYS_CONSOLE_AUTH_PEER,
    SYS_DEFLATE_STATE,
    SSL_STATE,
    SSL_AUTH_CLIENT,
    SSL_VERIFY_CERT,
    SYS_REQ_SSL_LOGIN,
    NET_TCP_PORT_STATE,
    NET_PORT_STATE,
    NET_POLICY,
    NET_FIX_IP_STATE,
};

/// Every setting that holds a whole number, the application's own among them.
inline constexpr CStringView NUMBERS[] = {
    SYS_IDLE_TIMEOUT,     SYS_CMD_TIMEOUT,    SYS_LOGIN_ATTEMPTS,   SYS_CONSOLE_PORT,
    SYS_DEFL_COMPR_LEVEL, SYS_DEFL_MEM_LEVEL, SYS_DEFL_WINDOW_SIZE, NET_TCP_PORT,
    NET_MAX_CONNECTION,   NET_LOGINS_PER_IP,  NET_RULE_COUNT,       POWER_SAVE_OPT,
};

}  // namespace harbix::setting
