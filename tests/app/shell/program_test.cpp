// The built program and the script that runs it, seen from outside.

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <memory>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <gmock/gmock.h>

#include "app/certificates/self_signed.h"
#include "app/settings/app_settings.h"
#include "platform/core/home.h"
#include "platform/core/registry.h"
#include "platform/core/secrets.h"
#include "tests/support/ftp_client.h"
#include "tests/support/scratch_home.h"
#include "tests/support/server_process.h"
#include "tests/support/test_certificate.h"
#include "tests/support/wait.h"
#include "tests/support/widgets.h"

namespace harbix::test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::HasSubstr;

// Uses a foreign client, so that an error shared by the server and the test's own client cannot
// hide.
TEST(ProgramTest, MovesAFileBothWaysForCurl) {
  const std::string contents = RandomBytes(5'000'000);
  WriteHostFile(ScratchPath("a.bin"), contents);
  CServerProcess server;

  // With a URL that ends in a slash, curl appends the local file's name, so the upload arrives as
  // pub/a.bin, which is My Documents/a.bin on the device.
  EXPECT_EQ(CChildProcess({"curl", "-T", ScratchPath("a.bin"), server.GetUrl("pub/")}).Wait(), 0);
  // Compared as a bool, so that a failure does not print five million bytes.
  EXPECT_TRUE(ReadHostFile(DevicePath("My Documents/a.bin")) == contents);

  CChildProcess download({"curl", server.GetUrl("pub/a.bin")});
  EXPECT_EQ(download.Wait(), 0);
  EXPECT_TRUE(download.GetOutput() == contents);
  EXPECT_EQ(server.GetProcess().GetErrors(), "");
}

TEST(ProgramTest, ASignalInMidTransferEndsItAndFreesThePortAtOnce) {
  CServerProcess server;
  // Each signal gets a transfer of its own. The restart at the end of a round gives the next round
  // its server, and after the last round it still proves that the port is free.
  for (const int number : {SIGINT, SIGTERM}) {
    CFtpClient client(server.GetPort());
    client.LogIn();
    // The upload stays open: the data connection is not closed before the signal, so the server is
    // still waiting for more bytes when it arrives.
    CPeer data = client.Begin("STOR a.bin");
    data.Send(RandomBytes(100'000));

    server.Stop(number);
    // Reading to the end returns once the server has closed the control connection. A 226 would
    // tell the client that the cut-off file is complete.
    EXPECT_THAT(client.GetControl().ReceiveToEnd(), testing::Not(HasSubstr("226")));
    server.Start();
  }
}

TEST(ProgramTest, SaysThatAPortBelow1024NeedsTheRightToBindIt) {
  constexpr int PRIVILEGED_PORT = 21;
  constexpr uid_t NOBODY = 65534;
  // The kernel lets every user bind ports from this number upwards. Where it is 21 or lower, as in
  // some containers, the bind would succeed and there would be no message to check.
  if (std::stoi(ReadHostFile("/proc/sys/net/ipv4/ip_unprivileged_port_start")) <= PRIVILEGED_PORT) {
    GTEST_SKIP() << "every user may listen on port " << PRIVILEGED_PORT << " here";
  }
  const fs::path home = ScratchPath("unprivileged");
  WriteHostFile(home / "registry.ini",
                std::string(SETTINGS_HEADING) + "NetTcpPort=" + std::to_string(PRIVILEGED_PORT));
  std::vector<std::string> command = {GetServerProgram()};
  if (geteuid() == 0) {  // Root may bind the port, so the program runs as somebody who may not.
    // Another user can reach the home only if every folder above it may be entered, so each one
    // gets the execute bit for others. The loop stops before the root folder itself.
    for (fs::path folder = home.parent_path(); folder != folder.root_path();
         folder = folder.parent_path()) {
      fs::permissions(folder, fs::perms::others_exec, fs::perm_options::add);
    }
    // The program needs its home and registry to be its own, as it now runs without root's right
    // to read and write everything.
    ASSERT_EQ(chown(home.c_str(), NOBODY, NOBODY), 0);
    ASSERT_EQ(chown((home / "registry.ini").c_str(), NOBODY, NOBODY), 0);
    // Put in front of the program's path, so that setpriv drops user, group and extra groups first
    // and then runs the program in its place. Leaving user 0 also gives up the capability to bind
    // low ports.
    command.insert(command.begin(),
                   {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  }
  CChildProcess program(command, {"HARBIX_HOME=" + home.string()});
  EXPECT_EQ(program.Wait(), 1);
  // Compares the whole text, so a second line or a missing line end fails as well.
  EXPECT_EQ(program.GetErrors(),
            "Harbix: Failed to create FTP service listen socket (NetTcpPort 21): Permission "
            "denied; only a user with the right to bind ports below 1024 may listen there\n");
}

TEST(ProgramTest, SaysInOneLineWhyItCannotStart) {
  const CServerProcess first;
  WriteHostFile(ScratchPath("file"), "");
  // The first case shares the home of the running server and so reads the same port from the
  // registry. The second puts the home below a regular file, where no folder can be made, not even
  // by root.
  const std::pair<fs::path, std::string> cases[] = {
      {os::GetHomeDirectory(),
       "(NetTcpPort " + std::to_string(first.GetPort()) + "): Address already in use"},
      {ScratchPath("file/home"), "Cannot write to " + ScratchPath("file/home").string()}};
  for (const auto& [home, reason] : cases) {
    CChildProcess second({GetServerProgram()}, {"HARBIX_HOME=" + home.string()});
    EXPECT_EQ(second.Wait(), 1);
    // The class excludes line ends, so the pattern matches exactly one line.
    EXPECT_THAT(second.GetErrors(), testing::MatchesRegex("Harbix: [^\n]*\n"));
    EXPECT_THAT(second.GetErrors(), HasSubstr(reason));
  }
}

TEST(ProgramTest, ReadsSettingsWithBlanksAroundTheEqualsSign) {
  const CReservedPort port;
  // Every blank here has to be dropped: the spaces before the name, the tabs around the port's
  // name, and the space and carriage return after its value.
  WriteHostFile(RegistryPath(), std::string(SETTINGS_HEADING) + "  SysAnonState = false\n" +
                                    "\tNetTcpPort\t=  " + std::to_string(port.Get()) + " \r\n");
  // Adds to the file written above. Blanks that belong to a stored value must survive, in contrast
  // to those typed by hand.
  StoreSettings({{"SysName", "  Dock  "}});  // Saved as a person would not write it.
  const auto program = StartProgram(port);

  CFtpClient client(port.Get());
  // The reply code and a space, then the name with two blanks on either side, then the space
  // before the rest: three blanks before and three after the word.
  EXPECT_THAT(client.GetGreeting().text, testing::StartsWith("220   Dock   "));
  // The refusal shows that the indented SysAnonState line was read as well.
  EXPECT_EQ(client.Ask("USER anonymous").code, 500);
  EXPECT_EQ(program->GetErrors(), "");
}

TEST(ProgramTest, ReadsSettingsOfAnyLengthAndRepliesWithThemWhole) {
  // The greeting comes to 4 + 4090 + 35 = 4129 characters and the contact line to more than 5000,
  // so a reply cut at 4096 would fail both checks.
  const std::string name(4090, 'n');
  const std::string email(5002, 'e');
  CServerProcess server({{"SysName", name}, {"SysAdminEmail", email}});
  CFtpClient client(server.GetPort());
  EXPECT_EQ(client.GetGreeting().text, "220 " + name + " Tarvel FTP Pro 1.70 (WINCE) Ready.");
  client.LogIn();
  EXPECT_THAT(client.Ask("STAT").text, HasSubstr("\n Contact is " + email + "\n"));
  // Shows that the long STAT reply ended where the client thought it did: left-over text would be
  // taken for the answer to this command.
  EXPECT_EQ(client.Ask("NOOP").code, 200);
  EXPECT_EQ(server.GetProcess().GetErrors(), "");
}

TEST(ProgramTest, DoesNotStartOnARegistryOrSettingsThatItCannotUnderstand) {
  const CReservedPort port;
  const std::string file = RegistryPath().string();
  // Returns a function instead of writing at once, since each case must start from an empty place.
  // The lines are copied into it because the argument is gone by the time the loop calls it.
  const auto settings = [&](const std::string& lines) {
    return [&port, lines] { WriteRegistryForPort(port, lines); };
  };
  const auto damaged_line = [&file](int line) {
    return "Cannot understand " + file + ", line " + std::to_string(line) +
           ": it is neither blank, a comment, a [heading] nor name=value below a heading";
  };
  const auto no_port = [](const std::string& text) {
    return "NetTcpPort is \"" + text + "\", which is not a whole number from 0 to 65535";
  };
  const auto no_switch = [](const std::string& name, const std::string& text) {
    return name + " is \"" + text + "\", which is neither true nor false";
  };
  // 512 is the last number accepted, as a later test starts with it, and 513 the first one
  // refused. The huge values check that the limit is tested before anything is sized by them.
  const auto too_large_pool = [](const std::string& text) {
    return "NetMaxConnection is \"" + text +
           "\", which is more than the 512 sessions that a pool "
           "may hold";
  };
  // The cases with a zero byte need the s suffix: a plain literal would end at the zero, leaving
  // for example an empty AnonWrite, which is valid. Of several control characters the first is
  // named, so 0x07 is expected whatever the random bytes hold.
  const auto control_character = [&file](int line, const std::string& code) {
    return "Cannot understand " + file + ", line " + std::to_string(line) +
           ": it holds the control character " + code + ", which has no place in a line of text";
  };
  const auto no_number = [](const std::string& name, const std::string& text) {
    return name + " is \"" + text + "\", which is not a whole number";
  };
  // Covers a pipe and a device. Opening a pipe to read can block until somebody writes, and
  // /dev/zero has no end, so the program has to refuse by kind of file and not by trying to read.
  const std::string not_regular = "Cannot read " + file + ": Not a regular file";
  // Each pair holds what puts the registry in place and the reason expected after the program's
  // name.
  std::vector<std::pair<std::function<void()>, std::string>> cases = {
      {[] { fs::create_directories(RegistryPath()); }, "Cannot read " + file + ": Is a directory"},
      {[] { ASSERT_EQ(mkfifo(RegistryPath().c_str(), 0600), 0); }, not_regular},
      {[] { fs::create_symlink("/dev/zero", RegistryPath()); }, not_regular},
      {[] {
         // The link is followed, so the message speaks of the folder behind it and not of a link.
         fs::create_directories(ScratchPath("folder"));
         fs::create_directory_symlink(ScratchPath("folder"), RegistryPath());
       },
       "Cannot read " + file + ": Is a directory"},
      {settings("damaged\n"), damaged_line(3)},
      {settings("[SOFTWARE\\Apps\\KVO\\Tarvel FTP\\Settings\\NetRules\nIp0000=10.0.0.0\n"),
       damaged_line(3)},
      {settings("\x93\x07\xFF\x1B\xC4q\x8E\n" + RandomBytes(4096)), control_character(3, "0x07")},
      {settings("AnonWrite=\0false\n"s), control_character(3, "0x00")},
      {settings("SysReqSSLLogin=\0true\n"s), control_character(3, "0x00")},
      {settings("NetTcpPort=" + std::to_string(port.Get()) + "\0junk\n"s),
       control_character(3, "0x00")},
      {settings("; a note\x1B[0m\nSysName=Dock\n"), control_character(3, "0x1B")},
      {[] {
         // The semicolons make one long comment, so nothing but the size is wrong. The heading
         // takes the file past the limit by its own length, hence the sum in the expected message.
         WriteHostFile(RegistryPath(),
                       std::string(SETTINGS_HEADING) + std::string(os::MAX_REGISTRY_SIZE, ';'));
       },
       "Cannot read " + file + ": it is " +
           std::to_string(SETTINGS_HEADING.size() + os::MAX_REGISTRY_SIZE) +
           " bytes long, and the program reads at most 16777216 bytes (16 MiB) of settings"},
      {settings("SysCmdTimeout=five\n"), no_number("SysCmdTimeout", "five")},
      {settings("SysIdleTimeout=5min\n"), no_number("SysIdleTimeout", "5min")},
      {settings("SysLoginAttempts=three\n"), no_number("SysLoginAttempts", "three")},
      {settings("NetLoginsPerIp=four\n"), no_number("NetLoginsPerIp", "four")},
      {settings("NetMaxConnection=abc\n"), no_number("NetMaxConnection", "abc")},
      {settings("SysDeflComprLevel=max\n"), no_number("SysDeflComprLevel", "max")},
      {settings("NetRuleCount=2 rules\n"), no_number("NetRuleCount", "2 rules")},
      {settings("[SYSTEM\\Power]\nBatteryIdleTimeout=5min\n"),
       "BatteryIdleTimeout is \"5min\" below [SYSTEM\\Power], which is not a whole number"},
      {settings("NetTcpPort=abc\n"), no_port("abc")},
      {settings("NetTcpPort=99999\n"), no_port("99999")},
      {settings("NetTcpPort=-1\n"), no_port("-1")},
      {settings("NetMaxConnection=-1\n"),
       "NetMaxConnection is \"-1\": a number of sessions cannot be negative"},
      {settings("NetMaxConnection=513\n"), too_large_pool("513")},
      {settings("NetMaxConnection=100000000\n"), too_large_pool("100000000")},
      {settings("NetMaxConnection=2147483647\n"), too_large_pool("2147483647")},
      {settings("SysReqSSLLogin=true ; named users over TLS only\n"),
       no_switch("SysReqSSLLogin", "true ; named users over TLS only")},
      {settings("SSLVerifyCert=true ; check the data connection's certificate\n"),
       no_switch("SSLVerifyCert", "true ; check the data connection's certificate")},
      {settings("NetTcpPortState=no\n"), no_switch("NetTcpPortState", "no")},
      {settings("AnonDelete=0\n"), no_switch("AnonDelete", "0")},
      {settings("SSLState=on\n"), no_switch("SSLState", "on")},
  };
  if (geteuid() != 0) {  // The owner's read bit does not bind root.
    cases.emplace_back(
        [&] {
          // The file has to be written before its permissions go, as the test could not write it
          // afterwards.
          settings("")();
          fs::permissions(RegistryPath(), fs::perms::none);
        },
        "Cannot read " + file + ": Permission denied");
  }

  for (const auto& [prepare, reason] : cases) {
    // The previous case may have left a file, a folder, a pipe or a link. A link is removed
    // itself, while what it points to stays.
    fs::remove_all(RegistryPath());
    prepare();
    const auto program = StartProgram(port);
    EXPECT_FALSE(port.HasListener()) << reason;
    EXPECT_EQ(program->Wait(), 1) << reason;
    // The exact text also shows that the program stops at the first reason and prints nothing
    // more.
    EXPECT_EQ(program->GetErrors(), "Harbix: " + reason + "\n");
  }
}

TEST(ProgramTest, ReadsEverySwitchInAnyLetterCaseAndAnEmptyOneAsItsDefault) {
  // The empty SysAnonState must count as true, or the login below would fail. 512 sessions is the
  // largest pool allowed, so it must start without a complaint.
  CServerProcess server(StoredSettings{{"SysAnonState", ""},
                                       {"AnonWrite", "TRUE"},
                                       {"AnonOverwrite", "False"},
                                       {"NetMaxConnection", "512"}});
  CFtpClient client(server.GetPort());
  client.LogIn();
  client.Upload("STOR a.txt", "text");
  // The first upload passed because AnonWrite is on. The same name again is an overwrite, which
  // "False" forbids.
  client.Converse({{"STOR a.txt", 553}});
  EXPECT_EQ(server.GetProcess().GetErrors(), "");
}

TEST(ProgramTest, ReadsAndSavesTheRegistryThroughALinkToAFile) {
  const fs::path file = ScratchPath("settings/harbix.ini");
  WriteHostFile(file, "; kept with the other settings\n" + std::string(SETTINGS_HEADING) +
                          "SysAnonState=false\n");
  fs::create_directories(RegistryPath().parent_path());
  fs::create_symlink(file, RegistryPath());

  // Stores the name before it starts, so the registry is saved through the link once and then read
  // through it by the program.
  const CServerProcess server(StoredSettings{{"SysName", "Linked"}});
  CFtpClient client(server.GetPort());
  EXPECT_THAT(client.GetGreeting().text, testing::StartsWith("220 Linked "));
  EXPECT_EQ(client.Ask("USER anonymous").code, 500);
  // A save that renamed a new file over the path would replace the link and leave the real file
  // stale, so both the link and the file's contents are checked.
  EXPECT_TRUE(fs::is_symlink(RegistryPath()));
  EXPECT_THAT(ReadHostFile(file), testing::AllOf(HasSubstr("; kept with the other settings\n"),
                                                 HasSubstr("SysName=Linked\n")));
}

TEST(ProgramTest, AnnouncesAFixedAddressAsTheNumbersThatItReadAndOneThatIsNoneNotAtAll) {
  const struct {
    const char* address;
    const char* announced;
    const char* errors;
  } cases[] = {
      {"010.001.0.09", "(10,1,0,9,", ""},
      {"not.an.ip", "(127,0,0,1,",
       "Harbix: NetFixIPAddress is \"not.an.ip\", which is not a dotted IPv4 address: passive "
       "mode announces the address that each client connected to instead\n"},
  };
  for (const auto& each : cases) {
    CServerProcess server(
        StoredSettings{{"NetFixIPState", "true"}, {"NetFixIPAddress", each.address}});
    CFtpClient client(server.GetPort());
    client.LogIn();
    EXPECT_THAT(client.Ask("PASV").text, HasSubstr(each.announced)) << each.address;
    EXPECT_EQ(server.GetProcess().GetErrors(), each.errors) << each.address;
  }
}

TEST(ProgramTest, SaysAtStartWhatClientsGetFromSettingsThatLeaveThemUnserved) {
  WriteHostFile(DevicePath("file.txt"), "");
  // A link whose target does not exist: the name is there, but there is no folder behind it.
  fs::create_symlink(ScratchPath("nowhere"), DevicePath("Card"));
  const auto no_folder = [](const std::string& root) {
    return "SysRootFolder is \"" + root +
           "\", which is no folder of the device: every client gets 550 on /pub";
  };
  const struct {
    StoredSettings settings;
    std::string message;
    int code_on_pub;
  } cases[] = {
      {{{"NetMaxConnection", "0"}},
       "NetMaxConnection is \"0\", which allows no session: every client gets 421",
       421},
      {{{"SysRootFolder", "\\Missing\\"}}, no_folder("\\Missing\\"), 550},
      {{{"SysRootFolder", "\\file.txt"}}, no_folder("\\file.txt"), 550},
      {{{"SysRootFolder", "\\Card\\"}}, no_folder("\\Card\\"), 550},
  };
  for (const auto& [settings, message, code_on_pub] : cases) {
    // Settings are added to what is stored, so without this the previous case's values would still
    // be in force.
    fs::remove(RegistryPath());
    CServerProcess server(settings);
    CFtpClient client(server.GetPort());
    // With no session allowed the refusal comes in place of the greeting, and there is nobody to
    // log in. With a missing root the login works and only entering /pub fails.
    if (code_on_pub == 421) {
      EXPECT_EQ(client.GetGreeting().code, 421) << message;
    } else {
      client.Converse({{"USER anonymous", 331}, {"PASS guest@test", 230}, {"CWD /pub", 550}});
    }
    EXPECT_EQ(server.GetProcess().GetErrors(), "Harbix: " + message + "\n");
  }
}

TEST(ProgramTest, NamesTheHeadingsAndNamesThatNothingReads) {
  const CReservedPort port;
  WriteRegistryForPort(port,
                       "SysAnonSate=false\n"
                       "sysanonstate=false\n"
                       "AnonWrite=false\n"
                       "\n [SOFTWARE/Apps/KVO/Tarvel FTP/Settings] \n"
                       "SysAnonState=false\n"
                       "[system\\power]\n"
                       "BatteryIdleTimeout=0\n"
                       "[SOFTWARE\\Apps\\KVO\\Tarvel FTP\\Settings\\NetRules]\n");
  const auto program = StartProgram(port);
  CFtpClient client(port.Get());
  client
      .LogIn();  // Anonymous is still allowed, as the lines that would forbid it count for nothing.
  // AnonWrite stands below two lines that count for nothing, and it must still take effect.
  EXPECT_EQ(client.Ask("MKD new").code, 550);
  const std::string file = RegistryPath().string();
  // No message names [system\power] or its value, so headings match in any letter case although
  // names do not. The NetRules heading with nothing below it passes silently too.
  EXPECT_EQ(program->GetErrors(),
            "Harbix: " + file +
                ", line 3: no setting is named \"SysAnonSate\" (names are "
                "case-sensitive), so the line changes nothing\n"
                "Harbix: " +
                file +
                ", line 4: no setting is named \"sysanonstate\" (names are "
                "case-sensitive), so the line changes nothing\n"
                "Harbix: " +
                file +
                ", line 7: nothing reads the heading [SOFTWARE/Apps/KVO/Tarvel "
                "FTP/Settings], so the lines below it change nothing; the settings are read below "
                "[SOFTWARE\\Apps\\KVO\\Tarvel FTP\\Settings]\n");
}

TEST(ProgramTest, NamesThePortThatItPickedForPortZero) {
  WriteHostFile(RegistryPath(), std::string(SETTINGS_HEADING) + "NetTcpPort=0\n");
  // Started directly, because nobody knows the port until the program has printed it.
  CChildProcess program({GetServerProgram()});
  const std::string start =
      "Harbix: NetTcpPort is 0, so the host picked the port: clients find "
      "the server on port ";
  // Waits for the line end, as half a line could hold half a number. The second condition ends the
  // wait if the program dies without printing one.
  WaitUntil([&] { return program.GetErrors().ends_with('\n') || !program.IsRunning(); });
  ASSERT_THAT(program.GetErrors(), testing::StartsWith(start));
  // Reads the digits after the fixed text and stops at the line end.
  const int picked = std::stoi(program.GetErrors().substr(start.size()));
  EXPECT_EQ(CFtpClient(static_cast<uint16_t>(picked)).GetGreeting().code, 220);
  EXPECT_EQ(program.GetErrors(), start + std::to_string(picked) + "\n");
}

TEST(ProgramTest, ServesWithoutTlsWhenTheCertificateIsMissingAndSaysSo) {
  CServerProcess server(StoredSettings{{"SSLState", "true"}, {"SSLCertFile", "\\missing.crt"}});
  EXPECT_GE(CFtpClient(server.GetPort()).Ask("AUTH TLS").code, 400);
  EXPECT_THAT(server.GetProcess().GetErrors(), HasSubstr("TLS is unavailable"));
}

TEST(ProgramTest, NamesTheFileAndTheReasonWhenTlsIsUnavailable) {
  // The key is locked with the pass phrase "right". The other identity only serves to supply a key
  // that does not match.
  const Identity mine = MakeIdentity("mine", "right");
  const Identity other = MakeIdentity("other");
  WriteHostFile(DevicePath("mine.crt"), mine.certificate);
  WriteHostFile(DevicePath("mine.key"), mine.key);
  WriteHostFile(DevicePath("other.key"), other.key);
  WriteHostFile(DevicePath("notes.txt"), "no certificate\n");
  // Protecting the phrase relies on the secret key file, which the last case deletes before the
  // server starts.
  const std::optional<CString> protected_phrase = os::ProtectSecret(u"right");
  ASSERT_TRUE(protected_phrase);
  const StoredSettings mine_with = {{"SSLCertFile", "\\mine.crt"}, {"SSLKeyFile", "\\mine.key"}};
  const auto no_file = [](const std::string& setting, const std::string& path,
                          const std::string& example) {
    return setting + " \"" + path + "\" does not exist; it names a file of the device, such as " +
           example + ", where \\ is the folder " + os::GetDeviceDirectory().string();
  };
  // Takes the first settings by value, so mine_with stays as it is for the next case. A name that
  // is present in both keeps its first value, as insert does not overwrite.
  const auto with = [](StoredSettings settings, const StoredSettings& more) {
    settings.insert(more.begin(), more.end());
    return settings;
  };
  const struct {
    StoredSettings settings;
    std::string reason;
    bool lose_secret_key = false;
  } cases[] = {
      {{}, "SSLCertFile is empty"},
      {{{"SSLCertFile", "\\missing.crt"}},
       no_file("SSLCertFile", "\\missing.crt", "\\Windows\\server.crt")},
      // The host path of a file that exists is read as a device path, which leads nowhere.
      {{{"SSLCertFile", "\\mine.crt"}, {"SSLKeyFile", DevicePath("mine.key").string()}},
       no_file("SSLKeyFile", DevicePath("mine.key").string(), "\\Windows\\server.key")},
      {{{"SSLCertFile", "\\notes.txt"}},
       "SSLCertFile \"\\notes.txt\" holds no readable certificate"},
      {{{"SSLCertFile", "\\mine.crt"}, {"SSLKeyFile", "\\other.key"}},
       "the key in SSLKeyFile \"\\other.key\" belongs to another certificate than the one in "
       "SSLCertFile \"\\mine.crt\""},
      {{{"SSLCertFile", "\\mine.crt"}, {"SSLKeyFile", "\\notes.txt"}},
       "SSLKeyFile \"\\notes.txt\" holds no private key"},
      {with(mine_with, {{"SSLPassPhrase", "wrong"}}),
       "SSLPassPhrase does not open the key in SSLKeyFile \"\\mine.key\", or the key is damaged"},
      // A path spelt as a client might spell it names the same file.
      {{{"SSLCertFile", "/mine.crt"}, {"SSLKeyFile", "\\.\\mine.key"}, {"SSLPassPhrase", "wrong"}},
       "SSLPassPhrase does not open the key in SSLKeyFile \"\\.\\mine.key\", or the key is "
       "damaged"},
      {with(mine_with, {{"SSLPassPhrase", ToCodePage(*protected_phrase)}}),
       "SSLPassPhrase cannot be opened without the key that protected it, " +
           os::GetSecretKeyFile().string() + "; enter the pass phrase again on the Security page",
       true},
  };
  for (const auto& [settings, reason, lose_secret_key] : cases) {
    fs::remove(RegistryPath());
    // Has to happen before the start, so that the server meets a protected phrase that it can no
    // longer open.
    if (lose_secret_key) fs::remove(os::GetSecretKeyFile());
    CServerProcess server(with(settings, {{"SSLState", "true"}}));
    // AUTH is refused while plain FTP goes on: the greeting arrived, or the client could not have
    // asked.
    EXPECT_EQ(CFtpClient(server.GetPort()).Ask("AUTH TLS").code, 534) << reason;
    EXPECT_EQ(server.GetProcess().GetErrors(), "Harbix: TLS is unavailable: " + reason + "\n");
  }

  // The same files serve when they belong together.
  fs::remove(RegistryPath());
  // The counterpart to the cases above: the same certificate and key with the right phrase, here
  // stored as plain text, give TLS and no message.
  CServerProcess server(with(mine_with, {{"SSLState", "true"}, {"SSLPassPhrase", "right"}}));
  CFtpClient client(server.GetPort());
  client.Secure();
  EXPECT_EQ(server.GetProcess().GetErrors(), "");
}

TEST(ProgramTest, ServesTlsAfterTheNextStartWithTheLongestPassPhraseThatTheWizardTakes) {
  // Long enough that a buffer of 2048 characters anywhere between saving and loading would cut it,
  // and the key would then stay locked.
  const CString phrase(2100, u'p');
  {
    // Lives only within this block, so what the server gets must come from the saved registry and
    // not from settings in the test's memory.
    const CAppSettings settings;
    ASSERT_TRUE(CreateSelfSignedCertificate(
        u"\\server.crt", u"\\server.key", phrase,
        {.common_name = "handheld", .state_or_province = "ZH", .country = "CH"}, 1,
        DEFAULT_KEY_BITS, 365));
    SetBoolSetting(setting::SSL_STATE, true);
    SetStringSetting(setting::SSL_CERT_FILE, u"\\server.crt");
    SetStringSetting(setting::SSL_KEY_FILE, u"\\server.key");
    ASSERT_TRUE(SetPassPhrase(phrase));
    ASSERT_TRUE(SaveSettings());
  }
  // Given no settings of its own, so that it runs on those saved above.
  CServerProcess server;
  CFtpClient client(server.GetPort());
  client.Secure();
  client.LogIn();
  EXPECT_EQ(client.Ask("PBSZ 0").code, 200);
  EXPECT_EQ(server.GetProcess().GetErrors(), "");
}

TEST(ProgramTest, RunsOffScreenWhenTheDisplayDoesNotAnswer) {
  const CReservedPort port;
  StoreSettings({{"NetTcpPort", std::to_string(port.Get())}});
  // No display server is expected to answer at this number, so a start that insisted on a window
  // would fail here.
  CChildProcess program({GetServerProgram()}, {"DISPLAY=:30000"});
  // Also ends if the program gives up, so that a failed start shows at once in the checks below.
  WaitUntil([&] { return port.HasListener() || !program.IsRunning(); });
  EXPECT_EQ(CFtpClient(port.Get()).GetGreeting().code, 220);
  EXPECT_EQ(program.GetErrors(), "");
}

// Takes the place of the desktop's screen saver service on a private bus and notes whether it was
// told of user activity.
class CScreenSaver : public QDBusVirtualObject {
 public:
  // Atomic, so that the flag can be set while handling a message and polled by the test without a
  // lock.
  std::atomic<bool> woken = false;

 private:
  QString introspect(const QString& /*path*/) const override { return {}; }
  bool handleMessage(const QDBusMessage& call, const QDBusConnection& /*bus*/) override {
    if (call.member() == "SimulateUserActivity") woken = true;
    // Reports every call as handled, or Qt would answer the caller with an error.
    return true;
  }
};

TEST(ProgramTest, KeepsTheDesktopAwakeWhileAClientIsConnected) {
  // A bus of the test's own, with its socket in the scratch folder, so that neither the real
  // desktop nor another test is reached.
  CChildProcess daemon({"dbus-daemon", "--session", "--print-address",
                        "--address=unix:dir=" + ScratchPath().string()});
  WaitUntil([&] { return daemon.GetOutput().ends_with('\n'); });
  // The daemon prints its address with a line end, which is not part of it.
  const QString address = QString::fromStdString(daemon.GetOutput()).trimmed();
  CScreenSaver screen_saver;
  QDBusConnection bus = QDBusConnection::connectToBus(address, "desktop");
  // The object comes before the service name: once the name is on the bus, a call may arrive and
  // must find the object.
  ASSERT_TRUE(bus.registerVirtualObject("/ScreenSaver", &screen_saver));
  ASSERT_TRUE(bus.registerService("org.freedesktop.ScreenSaver"));

  const CReservedPort port;
  StoreSettings({{"NetTcpPort", std::to_string(port.Get())}, {"PowerSaveOpt", "1"}});
  // The period is a second short of the timeout, so 2 gives a call after about 1 second instead of
  // the default 59.
  ASSERT_TRUE(os::WriteRegistryKey(u"SYSTEM\\Power", {{u"BatteryIdleTimeout", u"2"}}));
  CChildProcess program({GetServerProgram()},
                        {"DBUS_SESSION_BUS_ADDRESS=" + address.toStdString()});
  WaitUntil([&] { return port.HasListener(); });
  // Scheme 1 keeps the device awake only while it is in use, so this connection must stay open
  // until the call has come. It need not log in.
  const CFtpClient client(port.Get());

  EXPECT_TRUE(ProcessEventsUntil([&] { return screen_saver.woken.load(); }));
  // The program ends before the bus goes, so that it does not lose its connection while still
  // running.
  program.Signal(SIGTERM);
  EXPECT_EQ(program.Wait(), 0);
  QDBusConnection::disconnectFromBus(bus.name());
}

/// A copy of `scripts/run` in a tree where nothing needs building and `program` is the server.
fs::path PrepareRunScript(const fs::path& program) {
  const fs::path root = ScratchPath("tree");
  // Loads the real helpers first and then redefines the root and the two slow steps, since in a
  // shell the last definition counts. Writing this file also creates the scripts folder that the
  // copy below needs.
  WriteHostFile(root / "scripts/common.sh", "source '" HARBIX_SCRIPTS "/common.sh'\nroot='" +
                                                root.string() +
                                                "'\ninstall_packages() { :; }\nbuild() { :; }\n");
  // The copy keeps the execute permission. It fails if the file exists already, so a test that
  // calls this more than once has to delete the tree in between.
  fs::copy_file(HARBIX_SCRIPTS "/run", root / "scripts/run");
  fs::create_directories(root / "build/bin");
  fs::create_symlink(program, root / "build/bin/Harbix");
  // The real summary program, so the report under test is the one that users get, even where the
  // server is replaced.
  fs::create_symlink(GetServerProgram().parent_path() / "HarbixSummary",
                     root / "build/bin/HarbixSummary");
  return root / "scripts/run";
}

TEST(RunScriptTest, GivesANewHomeAnOrdinaryUsersPortAndWarnsOfTheAnonymousRights) {
  // /bin/true ends at once with 0 in place of the server, so the script's output can be read
  // without stopping anything.
  CChildProcess script({PrepareRunScript("/bin/true")});
  EXPECT_EQ(script.Wait(), 0) << script.GetErrors();
  EXPECT_THAT(script.GetOutput(), HasSubstr("ftp://localhost:2121/pub/"));
  EXPECT_THAT(script.GetOutput(), HasSubstr(DevicePath("My Documents").string()));
  EXPECT_THAT(script.GetOutput(), HasSubstr("may read, write, overwrite, rename, delete"));
  // Only the port is stored. The other settings keep their defaults and are not written out.
  EXPECT_EQ(os::ReadRegistryKey(u"SOFTWARE\\Apps\\KVO\\Tarvel FTP\\Settings"),
            RegistryValues({{u"NetTcpPort", u"2121"}}));
}

TEST(RunScriptTest, ReadsTheRegistryAsTheProgramDoes) {
  WriteHostFile(RegistryPath(),
                "\xEF\xBB\xBF ; written by hand\r\n"
                "  [\\software\\apps\\kvo\\tarvel ftp\\settings]\t\r\n"
                "\tNetTcpPort = 2122 \r\n"
                " SysAnonState\t= false\n"
                "SysRootFolder = \\Card%20Two\\%20\n"
                "[Other]\n"
                "NetTcpPort=2123\n");
  // A folder whose name is a single blank, spelt %20 in the registry because a plain blank at the
  // end of a value would be dropped.
  fs::create_directories(DevicePath("Card Two/ "));
  CChildProcess script({PrepareRunScript("/bin/true")});
  EXPECT_EQ(script.Wait(), 0) << script.GetErrors();
  EXPECT_THAT(script.GetOutput(), HasSubstr("ftp://localhost:2122/pub/"));
  // The blank before the line end is that folder's name, so a report that trimmed the path would
  // fail.
  EXPECT_THAT(script.GetOutput(), HasSubstr(DevicePath("Card Two").string() + "/ \n"));
  EXPECT_THAT(script.GetOutput(),
              HasSubstr("Logins:     nobody: SysAnonState is not true, and no named user can log "
                        "in: the user file, PasswordFile \"\\Windows\\TarvelFTP.dat\", does not "
                        "exist"));
}

TEST(RunScriptTest, NamesTheAnonymousRightsAsTheProgramReadsThem) {
  WriteHostFile(RegistryPath(), std::string(SETTINGS_HEADING) +
                                    "SysAnonState=\nAnonWrite=TRUE\nAnonOverwrite=False\n"
                                    "AnonRename=\nAnonDelete=false\n");
  CChildProcess script({PrepareRunScript("/bin/true")});
  EXPECT_EQ(script.Wait(), 0) << script.GetErrors();
  // Empty AnonRename counts as its default, which allows it; overwrite and delete are off in
  // either letter case.
  EXPECT_THAT(script.GetOutput(), HasSubstr("(may read, write, rename)"));
}

TEST(RunScriptTest, PrintsNoAddressThatTheProgramWillNotServe) {
  // Leading zeros and a plus sign still mean 2121, and the address shows the plain number. With
  // the port switched off there is no address at all, although a port is set.
  const std::pair<std::string, std::string> cases[] = {
      {"NetTcpPort=0",
       "Address:    ftp://localhost/pub/ on a free port from 1500 to 1999 that the program picks"},
      {"NetTcpPort=0002121", "Address:    ftp://localhost:2121/pub/ "},
      {"NetTcpPort=+2121", "Address:    ftp://localhost:2121/pub/ "},
      {"NetTcpPort=2121\nNetTcpPortState=false",
       "Address:    none: NetTcpPortState is \"false\", so the service opens no port"},
  };
  for (const auto& [lines, address] : cases) {
    WriteHostFile(RegistryPath(), std::string(SETTINGS_HEADING) + lines + "\n");
    CChildProcess script({PrepareRunScript("/bin/true")});
    EXPECT_EQ(script.Wait(), 0) << script.GetErrors();
    EXPECT_THAT(script.GetOutput(), HasSubstr(address));
    // The next round builds the tree again, which fails if the old one is still there.
    fs::remove_all(ScratchPath("tree"));
  }

  // The program itself says why it does not start on these.
  const std::string damaged[] = {
      std::string(SETTINGS_HEADING) + "NetTcpPort=abc\n",
      std::string(SETTINGS_HEADING) + "NetTcpPort=99999\n",
      std::string(SETTINGS_HEADING) + "NetTcpPort=-1\n",
      std::string(SETTINGS_HEADING) + "NetTcpPort=\n",
      std::string(SETTINGS_HEADING) + "NetTcpPort=2121\nNetMaxConnection=513\n",
      std::string(SETTINGS_HEADING) + "NetTcpPort=2121\nSSLState=on\n",
      std::string(SETTINGS_HEADING) + "NetTcpPort=2121\nSysLoginAttempts=three\n",
      std::string(SETTINGS_HEADING) + "NetTcpPort=2121\ndamaged\n",
      "NetTcpPort=2121\n",
      "[SOFTWARE\\Apps\\KVO\\Tarvel FTP\\Settings\nNetTcpPort=2121\n",
  };
  // On a registry that the program rejects, the script prints no report and goes straight on to
  // the program; /bin/true then gives the 0. The file must stay byte for byte as it was, without
  // the port that a new home is given.
  for (const std::string& contents : damaged) {
    WriteHostFile(RegistryPath(), contents);
    CChildProcess script({PrepareRunScript("/bin/true")});
    EXPECT_EQ(script.Wait(), 0) << script.GetErrors();
    EXPECT_EQ(script.GetOutput(), "") << contents;
    EXPECT_EQ(ReadHostFile(RegistryPath()), contents);
    fs::remove_all(ScratchPath("tree"));
  }
  fs::remove(RegistryPath());
  // The path has to be free first: the last damaged file was removed just above.
  fs::create_directory(RegistryPath());
  CChildProcess script({PrepareRunScript("/bin/true")});
  EXPECT_EQ(script.Wait(), 0) << script.GetErrors();
  EXPECT_EQ(script.GetOutput(), "");
}

TEST(RunScriptTest, SaysWhenTheFolderOrTlsWillNotServe) {
  const Identity identity = MakeIdentity();
  // Certificate and key share one file. The last case names it only in SSLCertFile, so the key
  // must be found there while SSLKeyFile is unset.
  WriteHostFile(DevicePath("server.pem"), identity.certificate + identity.key);
  // Each case lists the lines that the report must contain, and other lines may stand between
  // them. The second also shows that a TLS failure leaves the folder line untouched.
  const std::pair<StoredSettings, std::vector<std::string>> cases[] = {
      {{{"SysRootFolder", "\\Missing\\"}},
       {"Folder:     none: SysRootFolder is \"\\Missing\\\", which is no folder of the device: "
        "every client gets 550 on /pub\n",
        "TLS:        off: SSLState is not true\n"}},
      {{{"SSLState", "true"}, {"SSLCertFile", "\\missing.crt"}},
       {"Folder:     " + DevicePath("My Documents").string() + "/\n",
        "TLS:        unavailable: SSLCertFile \"\\missing.crt\" does not exist; it names a file "
        "of the device, such as \\Windows\\server.crt, where \\ is the folder " +
            os::GetDeviceDirectory().string() + "\n"}},
      {{{"SSLState", "true"}, {"SSLCertFile", "\\server.pem"}},
       {"TLS:        on, for clients that ask for it with AUTH TLS\n"}},
  };
  for (const auto& [settings, lines] : cases) {
    fs::remove(RegistryPath());
    StoreSettings(settings);
    CChildProcess script({PrepareRunScript("/bin/true")});
    EXPECT_EQ(script.Wait(), 0) << script.GetErrors();
    for (const std::string& line : lines) EXPECT_THAT(script.GetOutput(), HasSubstr(line));
    fs::remove_all(ScratchPath("tree"));
  }
}

TEST(RunScriptTest, ReportsTheStoredSettingsAndBecomesTheServer) {
  fs::create_directories(DevicePath("Card/Music"));
  // The script is started as if it were the server, so the helper gets a listening port only if
  // the script goes on to run the real program with the same home.
  CServerProcess server({{"SysRootFolder", "\\Card\\Music\\"}, {"SysAnonState", "false"}},
                        PrepareRunScript(GetServerProgram()));
  const std::string output = server.GetProcess().GetOutput();
  EXPECT_THAT(output, HasSubstr("localhost:" + std::to_string(server.GetPort())));
  EXPECT_THAT(output, HasSubstr(DevicePath("Card/Music").string()));
  // With SysAnonState off the report must not mention that login anywhere.
  EXPECT_THAT(output, testing::Not(HasSubstr("anonymous")));
}

}  // namespace
}  // namespace harbix::test
