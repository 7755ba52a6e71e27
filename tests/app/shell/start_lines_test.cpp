// What the program says at start, and HarbixSummary before it, about settings that count for
// nothing or leave clients unserved, beside what clients then get.

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "tests/support/child_process.h"
#include "tests/support/ftp_client.h"
#include "tests/support/reserved_port.h"
#include "tests/support/scratch_home.h"
#include "tests/support/server_process.h"
#include "tests/support/wait.h"

namespace harbix::test {
namespace {

using testing::HasSubstr;

// The newline at its end makes it exactly one line when a test counts line numbers.
constexpr std::string_view RULES_HEADING =
    "[SOFTWARE\\Apps\\KVO\\Tarvel FTP\\Settings\\NetRules]\n";

/// The registry's settings heading on line 1, the port on line 2, and then `lines`. First the
/// summary reads it, then the program starts on it.
class CProgramOn {
 public:
  // The summary must run to its end with exit code 0 before the server starts. The wait then ends
  // when the port is listening or the program has exited, so a failed start does not hold the test
  // up until a timeout.
  explicit CProgramOn(const std::string& lines) {
    WriteRegistryForPort(port_, lines);
    CChildProcess summary({(GetServerProgram().parent_path() / "HarbixSummary").string()});
    EXPECT_EQ(summary.Wait(), 0) << summary.GetErrors();
    summary_ = summary.GetOutput();
    program_ = std::make_unique<CChildProcess>(std::vector<std::string>{GetServerProgram()});
    WaitUntil([&] { return port_.HasListener() || !program_->IsRunning(); });
  }

  uint16_t GetPort() const { return port_.Get(); }
  const std::string& GetSummary() const { return summary_; }

  /// Each line that the start wrote, without the program's name before it.
  std::vector<std::string> GetStartLines() const {
    // The error output is read anew at each call, so it holds what has been written by then. A
    // line without the expected prefix fails the test but is still returned.
    std::vector<std::string> lines;
    std::istringstream errors(program_->GetErrors());
    for (std::string line; std::getline(errors, line);) {
      EXPECT_TRUE(line.starts_with("Harbix: ")) << line;
      // Cuts after the first space: in "Harbix: text" that is at index 7, so the text from index 8
      // remains.
      lines.push_back(line.substr(line.find(' ') + 1));
    }
    return lines;
  }

 private:
  // Declared before program_, so it is destroyed after it and the port stays reserved for as long
  // as the program object lives.
  CReservedPort port_;
  std::string summary_;
  std::unique_ptr<CChildProcess> program_;
};

// Leaves out the program's name, which GetStartLines has already removed.
std::string OnLine(int number) {
  return RegistryPath().string() + ", line " + std::to_string(number) + ": ";
}

TEST(StartLinesTest, NamesEachLineBelowTheRulesHeadingThatNoRuleReads) {
  // The documents' example of rules, and then two settings that a person adds at the file's end.
  const CProgramOn program("NetPolicy=false\nNetRuleCount=2\n\n" + std::string(RULES_HEADING) +
                           "Ip0000=192.168.1.0\nMask0000=255.255.255.0\n"
                           "Ip0001=127.0.0.1\nMask0001=255.255.255.255\n"
                           "SysAnonState=false\nAnonWrite=false\nip0002=127.0.0.2\n");
  CFtpClient client(program.GetPort());
  client.LogIn();  // The two settings count for nothing.
  client.Upload("STOR a.txt", "text");
  EXPECT_EQ(CPeer(program.GetPort(), "127.0.0.2").ReceiveToEnd(), "");
  EXPECT_THAT(program.GetSummary(),
              HasSubstr("\nLogins:     anyone whom the address rules admit, as \"anonymous\" (may "
                        "read, write, overwrite, rename, delete),\n"));

  // Opens with the quotation mark that closes the name put before it.
  const std::string rules_only =
      "\", and below [SOFTWARE\\Apps\\KVO\\Tarvel FTP\\Settings\\NetRules] only the rules' "
      "IpNNNN and MaskNNNN are read, so the line changes nothing";
  // Added only for names that are real settings elsewhere, such as AnonWrite; ip0002 is none, so
  // its message ends without this.
  const std::string settings_above =
      "; settings are read below [SOFTWARE\\Apps\\KVO\\Tarvel "
      "FTP\\Settings]";
  EXPECT_THAT(
      program.GetStartLines(),
      testing::ElementsAre(
          OnLine(11) + "no rule has a value named \"SysAnonState" + rules_only + settings_above,
          OnLine(12) + "no rule has a value named \"AnonWrite" + rules_only + settings_above,
          OnLine(13) + "no rule has a value named \"ip0002" + rules_only));
}

TEST(StartLinesTest, NamesRulesThatCountForNothingOrAdmitNobody) {
  const std::string refused_by_all =
      "NetPolicy is true, and a rule in force matches every address, so it refuses them all: "
      "every client is closed without a reply";
  const std::string admitted_by_none =
      "NetPolicy is false, which admits only the addresses that a rule matches, and no rule in "
      "force matches one: every client is closed without a reply";
  // The rule count is always given as 1 here, so the two missing values are Ip0000 and Mask0000.
  // The line named is the one that holds NetRuleCount, as the missing values have none of their
  // own.
  const auto missing_rule = [](int count_line) {
    return OnLine(count_line) +
           "NetRuleCount is 1, but 2 of the values that its rules need are missing below "
           "[SOFTWARE\\Apps\\KVO\\Tarvel FTP\\Settings\\NetRules], the first being Ip0000; a "
           "rule without its address or its mask lets nobody in";
  };
  // A rule whose address is malformed is ignored, so clients are served. A rule whose values are
  // missing shuts everyone out under either policy: with NetPolicy true it matches every address,
  // with false it matches none. Where NetRuleCount is above its bound, 10001 is read as 10,000
  // rules of two values each, hence 20000 missing.
  const struct {
    std::string lines;
    bool served;
    std::vector<std::string> start_lines;
    std::string logins;
  } cases[] = {
      {"NetPolicy=true\n" + std::string(RULES_HEADING) +
           "Ip0000=127.0.0.2\nMask0000=255.255.255.255\n",
       true,
       {OnLine(5) + "the rule 0000 lies beyond NetRuleCount, which is 0, so it counts for nothing"},
       "anyone who can reach the port"},
      {"NetRuleCount=1\n" + std::string(RULES_HEADING) +
           "Ip0000=127.0.0.2/32\nMask0000=255.255.255.255\n",
       true,
       {OnLine(5) + "Ip0000 is \"127.0.0.2/32\", which is not a dotted IPv4 address, so the rule "
                    "0000 counts for nothing"},
       "anyone who can reach the port"},
      {"NetRuleCount=1\n", false, {refused_by_all, missing_rule(3)}, "nobody: " + refused_by_all},
      {"NetPolicy=false\n", false, {admitted_by_none}, "nobody: " + admitted_by_none},
      {"NetPolicy=false\nNetRuleCount=1\n",
       false,
       {admitted_by_none, missing_rule(4)},
       "nobody: " + admitted_by_none},
      // A count is quoted as the file gives it, and with what it is read as.
      {"NetRuleCount=10001\n",
       false,
       {refused_by_all,
        OnLine(3) +
            "NetRuleCount is 10001, read as 10,000, but 20000 of the values that its rules "
            "need are missing below [SOFTWARE\\Apps\\KVO\\Tarvel FTP\\Settings\\NetRules], "
            "the first being Ip0000; a rule without its address or its mask lets nobody in"},
       "nobody: " + refused_by_all},
      {"NetRuleCount=-1\n" + std::string(RULES_HEADING) +
           "Ip0000=127.0.0.2\nMask0000=255.255.255.255\n",
       true,
       {OnLine(5) + "the rule 0000 lies beyond NetRuleCount, which is -1, read as 0, so it counts "
                    "for nothing"},
       "anyone who can reach the port"},
  };
  // What clients get comes first, then the lines of the file that change nothing.
  for (const auto& [lines, served, start_lines, logins] : cases) {
    const CProgramOn program(lines);
    // The peer uses the very address that the cases' rules name. NetPolicy true refuses a matching
    // address, so a greeting proves that the rule is not in force.
    CPeer peer(program.GetPort(), "127.0.0.2");
    if (served) {
      EXPECT_THAT(peer.ReceiveLine(), testing::StartsWith("220 ")) << lines;
    } else {
      // A refused client sees the connection close with nothing sent, not even an error reply.
      EXPECT_EQ(peer.ReceiveToEnd(), "") << lines;
    }
    // Whole lists are compared, so an extra message or another order fails too.
    EXPECT_EQ(program.GetStartLines(), start_lines) << lines;
    EXPECT_THAT(program.GetSummary(), HasSubstr("\nLogins:     " + logins)) << lines;
  }
}

TEST(StartLinesTest, SaysWhatClientsGetFromSettingsThatLeaveThemUnserved) {
  const std::string secured_login = "SysReqSSLLogin is true, but TLS is ";
  const std::string named_users = ", so no login can be secured: every named user gets 534";
  // The folder's "\My Documents" has 13 characters, and 8200 more separators make 8213.
  const std::string long_root =
      "SysRootFolder is 8213 characters long, more than the 8192 that a "
      "shared folder may have: every client gets 550 on /pub";
  const std::string no_host =
      "NetFixIPState is true and NetFixIPAddress is \"0.0.0.0\", which is no host's address: "
      "passive mode announces (0,0,0,0,...), where no client can connect";
  const std::string no_session =
      "NetMaxConnection is \"0\", which allows no session: every client gets 421";
  // The refusal comes at USER already, before any password could travel unsecured.
  const auto log_in_as_bob = [](uint16_t port) { CFtpClient(port).Converse({{"USER bob", 534}}); };
  // Each case pairs a registry with a client that meets the effect for itself, so the messages are
  // held against what the server really does. std::function lets lambdas of different types share
  // the table.
  const struct {
    std::string lines;
    std::function<void(uint16_t port)> client;
    std::vector<std::string> start_lines;
    std::string summary;
  } cases[] = {
      {"SysReqSSLLogin=true\n",
       log_in_as_bob,
       {secured_login + "off" + named_users},
       "\n            and no named user: " + secured_login + "off" + named_users + "\n"},
      {"SysReqSSLLogin=true\nSSLState=true\n",
       log_in_as_bob,
       {"TLS is unavailable: SSLCertFile is empty", secured_login + "unavailable" + named_users},
       "\n            and no named user: " + secured_login + "unavailable" + named_users + "\n"},
      {"NetFixIPState=true\nNetFixIPAddress=0.0.0.0\n",
       [](uint16_t port) {
         CFtpClient client(port);
         client.LogIn();
         // The reply goes on with the two numbers of the port, which vary, so only the address
         // part is matched.
         EXPECT_THAT(client.Ask("PASV").text, HasSubstr("(0,0,0,0,"));
       },
       {no_host},
       " (and this machine's other addresses)\n            but " + no_host + "\n"},
      // Doubled separators count once, so the folder exists.
      {"SysRootFolder=\\My Documents" + std::string(8200, '\\') + "\n",
       [](uint16_t port) {
         // The login itself succeeds with the overlong folder; only entering /pub fails.
         CFtpClient(port).Converse(
             {{"USER anonymous", 331}, {"PASS guest@test", 230}, {"CWD /pub", 550}});
       },
       {long_root},
       "\nFolder:     none: " + long_root + "\n"},
      {"NetMaxConnection=0\n",
       [](uint16_t port) { EXPECT_EQ(CFtpClient(port).GetGreeting().code, 421); },
       {no_session},
       "\nLogins:     nobody: " + no_session + "\n"},
  };
  for (const auto& [lines, client, start_lines, summary] : cases) {
    const CProgramOn program(lines);
    client(program.GetPort());
    EXPECT_EQ(program.GetStartLines(), start_lines) << lines;
    // Most expected texts begin or end with a newline, which ties them to the edge of a line in
    // the summary.
    EXPECT_THAT(program.GetSummary(), HasSubstr(summary)) << lines;
  }
}

TEST(StartLinesTest, TheSummaryListsTheAnonymousRightsThatASessionGrants) {
  // The file must exist beforehand, so that STOR a.txt is an overwrite and RNFR has something to
  // rename.
  WriteHostFile(DevicePath("My Documents/a.txt"), "old");
  const CProgramOn program("AnonWrite=false\nSysCmdTimeout=0\n");  // No pause after each refusal.
  // AnonWrite=false takes overwriting away as well, although no line of the registry turns that
  // right off.
  EXPECT_THAT(program.GetSummary(), HasSubstr("(may read, rename, delete)"));

  CFtpClient client(program.GetPort());
  client.LogIn();
  // Order matters: both uploads are refused first, then a.txt becomes b.txt, and DELE uses the new
  // name.
  client.Converse({{"STOR new.txt", 553},
                   {"STOR a.txt", 553},
                   {"RNFR a.txt", 350},
                   {"RNTO b.txt", 250},
                   {"DELE b.txt", 250}});
  // Both settings take effect, so the start has nothing to say about them.
  EXPECT_EQ(program.GetStartLines(), std::vector<std::string>());
}

}  // namespace
}  // namespace harbix::test
