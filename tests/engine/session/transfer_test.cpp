/*
 * Drives uploads, downloads and listings against a running server over loopback connections, and
 * checks the reply codes, the bytes that arrive and the file left on disk. Clients open the data
 * connection by passive or active mode, start a command, and read its last reply when the data has
 * ended. Further sessions compete for the same file or for the server's attention, and hooks in
 * the host's event loop fix the moment at which they do so. Other tests change a file in the
 * middle of a download, where a reply of 226 would pass off a mixture of two versions as a whole
 * file.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include <fmt/format.h>

#include "engine/access/address_filter.h"
#include "tests/engine/session/session_fixture.h"
#include "tests/support/full_disk.h"

namespace harbix::test {
namespace {

using TransferTest = SessionFixture;

/// Picks out the event in which a session has just read `line`.
CTestEventLoop::Trigger HasRead(CStringView line) {
  // The lambda keeps its own CString because it runs later, when the text behind the view may be
  // gone. Events of listeners that are not sessions fail the cast and never match.
  return [line = CString(line)](FtpEvent code, CFtpListener& listener) {
    const auto* session = dynamic_cast<const CHarbixConnection*>(&listener);
    return code == FTP_EVENT_RECEIVE && session != nullptr &&
           session->GetMaskedCommandLine() == line;
  };
}

/// A folder of names as a camera gives them: none numbered as STOU numbers, none in "*.none".
void WritePhotoNames(int count) {
  // The number is padded to four digits, as in IMG_0007.JPG. The files are written straight to the
  // host's disk, so they leave no replies or events behind for a test to count.
  for (int i = 0; i < count; ++i) {
    WriteHostFile(DevicePath(fmt::format("My Documents/IMG_{:04}.JPG", i)), "");
  }
}

/// Once the client's session has read `line`, `other` sends NOOPs, which queue behind the work
/// that the line began.
void SendNoopsAfter(CTestEventLoop& loop, CStringView line, CFtpClient& other, int noops) {
  // The count is taken before the NOOPs are sent, and the hook holds the loop until one more
  // receive event has been posted. Without that wait the command could finish before the NOOPs
  // arrived, and the order of replies would prove nothing. The hook keeps references to `loop` and
  // `other`, so both must outlive it.
  loop.RunAfter(HasRead(line), [&loop, &other, noops] {
    const size_t before = loop.GetPostedCount(FTP_EVENT_RECEIVE);
    std::string lines;
    for (int i = 0; i < noops; ++i) lines += "NOOP\r\n";
    other.GetControl().Send(lines);
    loop.AwaitPostedCount(FTP_EVENT_RECEIVE, before + 1);
  });
}

TEST_F(TransferTest, CarriesFilesOfAnySizeInBothModes) {
  for (const bool active : {false, true}) {
    Client().SetActive(active);
    // An empty file, a single byte, 32 KiB exactly and one byte more, and a file of many such
    // blocks. The seed differs between the modes, so that a file left over from the passive round
    // cannot pass for the active one.
    for (const size_t size : {0, 1, 32768, 32769, 9'000'000}) {
      const std::string contents = RandomBytes(size, active ? 1 : 2);
      Client().Upload("STOR file", contents);
      EXPECT_TRUE(ReadFile("file") == contents) << size;
      EXPECT_TRUE(Client().Download("RETR file") == contents) << size;
    }
  }
}

TEST_F(TransferTest, TakesADataConnectionBeforeOrAfterTheCommand) {
  // The client connects, sends and closes before it gives the command. The server has to keep both
  // the connection and its bytes until STOR asks for them.
  CPeer early(Client().EnterPassiveMode());
  early.Send("early");
  early.Close();
  Settle();
  EXPECT_EQ(Ask("STOR file"), "125 BINARY mode data connection already open; transfer starting.");
  EXPECT_EQ(Client().ReadReply().text, "226 Closing data connection.");

  // Now the command comes first: it is answered with 125 although nobody has connected yet, and
  // the data flows once the client does.
  const uint16_t port = Client().EnterPassiveMode();
  Converse({{"RETR file", 125}});
  CPeer late(port);
  EXPECT_EQ(late.ReceiveToEnd(), "early");
  Settle();
  EXPECT_EQ(Control().ReceiveAvailable(), "") << "the last reply waits for the client's close";
  EXPECT_EQ(Client().Finish(late), 226);
}

TEST_F(TransferTest, ConvertsLineEndsInAsciiDownloadsOnly) {
  std::string stored;
  std::string converted;
  for (int i = 0; i < 3000; ++i) {
    const std::string line = std::string(i % 37, 'x') + (i % 5 == 0 ? "\rlone" : "");
    stored += line + (i % 3 == 0 ? "\r\n" : "\n");
    converted += line + "\r\n";
  }
  Converse({{"TYPE A", 200}});
  Client().Upload("STOR text", stored);
  EXPECT_TRUE(ReadFile("text") == stored);
  EXPECT_TRUE(Client().Download("RETR text") == converted);
  // Offsets count bytes of the converted text, not of the file. The first is 9, between the CR and
  // the LF of the second line, so the download must begin with the LF alone. The last is the very
  // end and gives an empty download.
  for (const size_t offset : {converted.find("x\r\n") + 2, size_t{20'000}, converted.size()}) {
    EXPECT_TRUE(Client().Download("RETR text", offset) == converted.substr(offset)) << offset;
  }
  // REST itself takes any offset, since it does not know the file yet. One byte past the converted
  // end is refused only when RETR names the file.
  Converse({{fmt::format("REST {}", converted.size() + 1), 350}, {"RETR text", 554}});
}

TEST_F(TransferTest, RestartsAndAppends) {
  // The file "a\nb\n" has 4 bytes in binary but 6 in ASCII, where each LF counts as CRLF. So
  // offset 3 in ASCII is offset 2 on disk, just after "a\n", and both give "a\nNEW". What lay
  // beyond the restart point is cut off.
  const struct {
    const char* type;
    const char* command;
    uint64_t offset;
    const char* result;
  } cases[] = {
      {"I", "APPE", 0, "a\nb\nNEW"}, {"A", "APPE", 0, "a\nb\nNEW"}, {"I", "STOR", 4, "a\nb\nNEW"},
      {"A", "STOR", 6, "a\nb\nNEW"}, {"I", "STOR", 2, "a\nNEW"},    {"A", "STOR", 3, "a\nNEW"},
      {"I", "STOR", 0, "NEW"},
  };
  for (const auto& [type, command, offset, result] : cases) {
    WriteFile("file", "a\nb\n");
    Converse({{fmt::format("TYPE {}", type), 200}});
    Client().Upload(fmt::format("{} file", command), "NEW", offset);
    EXPECT_EQ(ReadFile("file"), result) << type << " " << command << " " << offset;
  }
  EXPECT_EQ(Client().Download("RETR file", 1), "EW");
  EXPECT_EQ(Client().Download("RETR file", 3), "");
  EXPECT_EQ(Ask("REST 2"), "350 Restarting at 2 bytes. Send STOR or RETR to start transfer.");
  EXPECT_EQ(Client().Download("RETR file"), "NEW") << "the offset holds for one command only";

  // The file holds 3 bytes, so offset 4 is beyond its end for RETR and STOR alike. A new file has
  // nothing to restart in, and APPE and STOU choose their own position, so they refuse even offset
  // 1. No data connection is open here, yet the answer is not 425: the offset is checked first.
  Converse({{"REST -1", 501},
            {"REST 4", 350},
            {"RETR file", 554},
            {"REST 4", 350},
            {"STOR file", 554},
            {"REST 1", 350},
            {"STOR new", 552},
            {"REST 1", 350},
            {"APPE file", 554},
            {"REST 1", 350},
            {"STOU", 554}});
  EXPECT_EQ(ReadFile("file"), "NEW");
}

TEST_F(TransferTest, RestartsBeyondFourGigabytes) {
  // 5 GiB does not fit in 32 bits, where it would wrap to 1 GiB. Setting the length by resize_file
  // spares the test from writing all those bytes.
  constexpr uint64_t SIZE = 5ULL << 30;
  WriteFile("huge", "");
  std::filesystem::resize_file(PathOf("huge"), SIZE);
  Client().Upload("STOR huge", "tail", SIZE);
  EXPECT_EQ(Client().Download("RETR huge", SIZE + 1), "ail");
}

TEST_F(TransferTest, StoresUnderAUniqueName) {
  // A file takes the first number and a folder the second, so the search must pass over both kinds
  // and settle on 00002.
  WriteFile("00000", "taken");
  WriteFile("00001/directory", "");
  CPeer data(Client().EnterPassiveMode());
  EXPECT_EQ(Ask("STOU"), "125 FILE: 00002");
  data.Send("unique");
  EXPECT_EQ(Client().Finish(data), 226);
  EXPECT_EQ(ReadFile("00002"), "unique");
  Converse({{"STOU name", 500}, {"CWD /", 250}, {"STOU", 550}});
}

TEST_F(TransferTest, ServesOtherSessionsWhileStouLooksForAName) {
  constexpr int TAKEN = 200;
  // The names 00000 to 00199 are taken, so 00200 is the first free one.
  for (int number = 0; number < TAKEN; ++number) WriteFile(fmt::format("{:05}", number), "");
  CFtpClient other = Connect();
  other.LogIn();
  CPeer data(Client().EnterPassiveMode());

  // As soon as the STOU has been read, the other session's commands are queued behind its search.
  CTestEventLoop& loop = host.GetEventSink();
  loop.RunAfter(HasRead(u"STOU"), [&] {
    const size_t before = loop.GetPostedCount(FTP_EVENT_RECEIVE);
    other.GetControl().Send("NOOP\r\nNOOP\r\nNOOP\r\n");
    loop.AwaitPostedCount(FTP_EVENT_RECEIVE, before + 1);
  });
  std::vector<Command>& replies = host.GetController().replies;
  // Cleared after the logins and the passive command, so that the list holds just the four replies
  // compared below. STOU comes last in it although it was read first, which shows that its search
  // gave way to the other session.
  replies.clear();
  EXPECT_EQ(Ask("STOU"), fmt::format("125 FILE: {:05}", TAKEN));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(other.ReadReply().code, 200);
  EXPECT_THAT(replies,
              testing::ElementsAre(Command::Noop, Command::Noop, Command::Noop, Command::Stou));

  data.Send("unique");
  EXPECT_EQ(Client().Finish(data), 226);
  EXPECT_EQ(ReadFile(fmt::format("{:05}", TAKEN)), "unique");
}

// However many names a folder holds, a search reads a bounded part of it per event.
constexpr int PHOTOS = 5000;
// All of these must be answered before the search is over, so the work has to be split into many
// more events than one.
constexpr int NOOPS_MEANWHILE = 10;

// No name here is numbered, so 00000 is free, but the server knows that only after it has gone
// through the folder. A search that yielded only at taken numbers would hold up the other session.
TEST_F(TransferTest, ServesOtherSessionsWhileStouReadsNamesThatAreNotNumbered) {
  WritePhotoNames(PHOTOS);
  CFtpClient other = Connect();
  other.LogIn();
  CPeer data(Client().EnterPassiveMode());
  SendNoopsAfter(host.GetEventSink(), u"STOU", other, NOOPS_MEANWHILE);
  std::vector<Command>& replies = host.GetController().replies;
  replies.clear();
  EXPECT_EQ(Ask("STOU"), "125 FILE: 00000");
  for (int i = 0; i < NOOPS_MEANWHILE; ++i) EXPECT_EQ(other.ReadReply().code, 200);
  const auto stou = std::ranges::find(replies, Command::Stou);
  // Counts the NOOPs answered ahead of STOU. Finding that they were answered at some time would
  // not be enough, since a blocked server answers them too, only later.
  EXPECT_EQ(std::count(replies.begin(), stou, Command::Noop), NOOPS_MEANWHILE);

  data.Send("unique");
  EXPECT_EQ(Client().Finish(data), 226);
  EXPECT_EQ(ReadFile("00000"), "unique");
}

TEST_F(TransferTest, ServesOtherSessionsWhileAPatternIsListed) {
  WritePhotoNames(PHOTOS);
  CFtpClient other = Connect();
  other.LogIn();
  // The pattern matches nothing, so no bytes arrive to show progress. The open data connection is
  // the sign that the listing is still running after the NOOPs have been answered.
  for (const char16_t* command : {u"NLST *.none", u"LIST *.none"}) {
    SendNoopsAfter(host.GetEventSink(), command, other, NOOPS_MEANWHILE);
    CPeer data = Client().Begin(ToCodePage(command));
    for (int i = 0; i < NOOPS_MEANWHILE; ++i) EXPECT_EQ(other.ReadReply().code, 200);
    EXPECT_FALSE(data.HasEnded()) << ToCodePage(command) << " was over before the NOOPs";
    EXPECT_EQ(data.ReceiveToEnd(), "");
    EXPECT_EQ(Client().Finish(data), 226);
  }
}

TEST_F(TransferTest, ServesOtherSessionsWhileSizeOrMdtmLooksForAPattern) {
  WritePhotoNames(PHOTOS);
  CFtpClient other = Connect();
  other.LogIn();
  std::vector<Command>& replies = host.GetController().replies;
  for (const char16_t* command : {u"SIZE *.none", u"MDTM *.none"}) {
    SendNoopsAfter(host.GetEventSink(), command, other, NOOPS_MEANWHILE);
    // Cleared for each command, since the replies of the first round would otherwise be counted in
    // the second. The first reply that is no NOOP is then the answer to SIZE or MDTM, whichever
    // was asked.
    replies.clear();
    EXPECT_EQ(Client().Ask(ToCodePage(command)).code, 550);
    for (int i = 0; i < NOOPS_MEANWHILE; ++i) EXPECT_EQ(other.ReadReply().code, 200);
    const auto answer = std::ranges::find_if(replies, [](Command c) { return c != Command::Noop; });
    EXPECT_EQ(std::count(replies.begin(), answer, Command::Noop), NOOPS_MEANWHILE)
        << ToCodePage(command);
  }
}

TEST_F(TransferTest, StouTakesNoNameThatAppearsWhileItLooks) {
  WriteFile("00001", "");
  // 00000 is still free when STOU is read and is taken right afterwards. A server that relied on
  // what it saw first would answer 00000 and write over the file, so the expected name is 00002.
  host.GetEventSink().RunAfter(HasRead(u"STOU"), [] { WriteFile("00000", "meanwhile"); });
  CPeer data(Client().EnterPassiveMode());
  EXPECT_EQ(Ask("STOU"), "125 FILE: 00002");
  data.Send("unique");
  EXPECT_EQ(Client().Finish(data), 226);
  EXPECT_EQ(ReadFile("00000"), "meanwhile");
}

TEST_F(TransferTest, RefusesWhatCannotBeTransferred) {
  WriteFile("dir/file", "");
  // Most rows are refused because of the name: a character that is not allowed, a folder in place
  // of a file, the root, or a folder that does not exist. The 425 rows name something valid but
  // have no data connection. The final DELE shows that the failed RETR did not keep the file open.
  Converse({{"RETR", 501},
            {"RETR missing", 550},
            {"RETR dir", 550},
            {"STOR", 501},
            {"STOR a|b", 501},
            {"STOR dir", 550},
            {"STOR /file", 550},
            {"STOR no/file", 550},
            {"RETR dir/file", 425},
            {"LIST", 425},
            {"DELE dir/file", 250}});
}

TEST_F(TransferTest, AFileThatIsBeingStoredIsLeftAlone) {
  CPeer data = Client().Begin("STOR file");
  data.Send("first");
  CFtpClient other = Connect();
  other.LogIn();
  // The upload has not ended, so a second writer would mix its bytes with the first, and a delete
  // would take the file from under it.
  other.Converse({{"STOR file", 550}, {"APPE file", 550}, {"DELE file", 550}});
  EXPECT_EQ(Client().Finish(data), 226);
  EXPECT_EQ(ReadFile("file"), "first");
}

TEST_F(TransferTest, AnUploadThatFailsIsNeverASuccess) {
  CPeer broken = Client().Begin("STOR file");
  broken.Send("half");
  // In stream mode an orderly close marks the end of the file, so the server would have to accept
  // half a file as whole. A reset can be told apart from that, and must give 426.
  broken.Reset();
  EXPECT_EQ(Client().ReadReply().text, "426 Connection closed; transfer aborted.");

  // The upload is one byte more than the disk takes. The limit still holds for the last upload,
  // whose 4 bytes fit, so the failure has harmed neither the session nor the name.
  const CFullDisk full(50'000);
  CPeer data = Client().Begin("STOR file");
  data.Send(RandomBytes(50'001));
  EXPECT_EQ(Client().Finish(data), 426);
  Client().Upload("STOR file", "fits");
}

// Clients behind a translating router name an address that cannot be reached, and try again.
TEST_F(TransferTest, AnUploadThatNeverGetsItsDataLeavesTheFileAlone) {
  const CPeerListener elsewhere("127.0.0.2");
  // `then` lists the replies that follow the last exchange. In the third row STOR is answered with
  // 150 and then 425, when the connection has failed. In the fourth, 426 ends the transfer and 226
  // answers ABOR itself.
  const struct {
    std::vector<Exchange> exchanges;
    std::vector<int> then;
  } cases[] = {
      {{{"STOR keep.txt", 425}}, {}},
      {{{"PORT 10,0,0,1,4,1", 200}, {"STOR keep.txt", 425}}, {}},
      {{{fmt::format("EPRT |1|127.0.0.1|{}|", elsewhere.GetPort()), 200}, {"STOR keep.txt", 150}},
       {425}},
      {{{"EPSV", 229}, {"STOR keep.txt", 125}, {"ABOR", 426}}, {226}},
  };
  for (const auto& [exchanges, then] : cases) {
    WriteFile("keep.txt", "text");
    Converse(exchanges);
    for (const int code : then) EXPECT_EQ(Client().ReadReply().code, code);
    EXPECT_EQ(ReadFile("keep.txt"), "text") << exchanges.back().command;
  }

  // This time the connection is made, but it breaks before the first byte. The old text must
  // survive that too, so opening the connection must not be what empties the file.
  CPeer broken = Client().Begin("STOR keep.txt");
  broken.Reset();
  EXPECT_EQ(Client().ReadReply().code, 426);
  EXPECT_EQ(ReadFile("keep.txt"), "text") << "nothing came";
}

TEST_F(TransferTest, AnUploadReplacesTheWholeFile) {
  // The old text is longer than any of the new ones, so a tail left behind would show. With empty
  // contents no byte ever arrives, and the orderly end alone has to empty the file, unlike the
  // reset in the test before.
  const struct {
    const char* mode;
    std::string contents;
  } cases[] = {{"TYPE I", "new"}, {"TYPE I", ""}, {"TYPE A", "new\n"}, {"MODE Z", ""}};
  for (const auto& [mode, contents] : cases) {
    WriteFile("file", "older\nand longer");
    Converse({{mode, 200}});
    Client().Upload("STOR file", contents);
    EXPECT_EQ(ReadFile("file"), contents) << mode;
  }
}

TEST_F(TransferTest, ADownloadThatTheClientCutsShortFails) {
  // The smaller one fits into the host's buffers, and so is "sent" at once.
  for (const size_t size : {1 << 20, 24 << 20}) {
    WriteFile("file", RandomBytes(size));
    // The client closes without having read anything. Handing the bytes to the host is therefore
    // no proof of delivery, and the server must wait for the client's side to end before it
    // reports success.
    CPeer data = Client().Begin("RETR file");
    Settle();
    data.Close();
    EXPECT_EQ(Client().ReadReply().code, 426) << size;
  }
}

// What another session, or another program, does to keep.bin while it is being downloaded.
struct Change {
  const char* name;
  std::function<void(CFtpClient& other)> make;
};

// What the reading client saw of one download.
struct Outcome {
  std::string received;
  int code = 0;  ///< Of the download's last reply.
};

/// Makes `change` once the download is well under way, though far from its end.
Outcome ChangeDuringDownload(CFtpClient& reader, CFtpClient& other, const Change& change,
                             uint64_t restart_offset = 0) {
  CPeer data = reader.Begin("RETR keep.bin", restart_offset);
  // Takes 1 MiB of a file of 24 MiB. The rest is more than the buffers hold, so the server must
  // still read from the file after the change.
  Outcome outcome{.received = data.Receive(1 << 20)};
  change.make(other);
  outcome.received += data.ReceiveToEnd();
  outcome.code = reader.Finish(data);
  return outcome;
}

// The new file's 11 bytes end far before the place that the download has reached.
const Change REPLACE_WITH_SHORTER{
    "shorter", [](CFtpClient& other) { other.Upload("STOR keep.bin", "eleven byte"); }};

TEST_F(TransferTest, ADownloadWhoseFileChangesUnderItFails) {
  // Equal length but different bytes, so comparing sizes would not reveal the second change below.
  // The third keeps all the old bytes and still counts, because it was made through the server.
  const std::string old = RandomBytes(24 << 20, 3);
  const std::string same_size = RandomBytes(old.size(), 4);
  const struct {
    Change change;
    std::string result;
  } cases[] = {
      {REPLACE_WITH_SHORTER, "eleven byte"},
      {{"overwritten", [&](CFtpClient& other) { other.Upload("STOR keep.bin", same_size); }},
       same_size},
      {{"appended to", [](CFtpClient& other) { other.Upload("APPE keep.bin", "tail"); }},
       old + "tail"},
  };
  CFtpClient other = Connect();
  other.LogIn();
  for (const auto& [change, result] : cases) {
    WriteFile("keep.bin", old);
    EXPECT_EQ(ChangeDuringDownload(Client(), other, change).code, 426) << change.name;
    // Told so, the client fetches it again, and gets the new version whole.
    EXPECT_TRUE(Client().Download("RETR keep.bin") == result) << change.name;
  }
}

TEST_F(TransferTest, EveryFormOfDownloadFailsWhenItsFileIsReplaced) {
  const struct {
    const char* form;
    std::vector<Exchange> setup;
    uint64_t restart_offset;
  } forms[] = {
      {"ASCII", {{"TYPE A", 200}}, 0},
      {"MODE Z", {{"MODE Z", 200}}, 0},
      {"restarted", {}, 5000},
      {"restarted in ASCII", {{"TYPE A", 200}}, 5000},
      {"TLS", {}, 0},
  };
  host.EnableTls();
  // Type, mode and TLS belong to a session, so each form gets a reader of its own. The file is
  // written anew each time because the round before left the short one.
  for (const auto& [form, setup, restart_offset] : forms) {
    WriteLargeFile("keep.bin");
    CFtpClient reader = Connect();
    if (std::string_view(form) == "TLS") reader.Secure();
    reader.LogIn();
    reader.Converse(setup);
    EXPECT_EQ(ChangeDuringDownload(reader, Client(), REPLACE_WITH_SHORTER, restart_offset).code,
              426)
        << form;
  }
}

// As log rotation does: another program, not the server, copies the file away and cuts it.
TEST_F(TransferTest, EveryFormOfDownloadFailsWhenAnotherProgramCutsItsFile) {
  // The change goes past the server, so no session can announce it. The download is already beyond
  // byte 1000 and has to notice from the file itself that its data is gone.
  const Change cut{"cut",
                   [](CFtpClient&) { std::filesystem::resize_file(PathOf("keep.bin"), 1000); }};
  const struct {
    const char* form;
    std::vector<Exchange> setup;
    uint64_t restart_offset;
  } forms[] = {
      {"EPSV", {}, 0},
      {"PORT", {}, 0},
      {"PROT P", {}, 0},
      {"MODE Z", {{"MODE Z", 200}}, 0},
      {"TYPE A", {{"TYPE A", 200}}, 0},
      {"REST", {}, 1'000'000},
  };
  host.EnableTls();
  for (const auto& [form, setup, restart_offset] : forms) {
    WriteLargeFile("keep.bin");
    CFtpClient reader = Connect();
    if (std::string_view(form) == "PROT P") reader.Secure();
    reader.SetActive(std::string_view(form) == "PORT");
    reader.LogIn();
    reader.Converse(setup);
    EXPECT_EQ(ChangeDuringDownload(reader, Client(), cut, restart_offset).code, 426) << form;
  }
}

// It is sent as far as the file goes when the download gets there.
TEST_F(TransferTest, ADownloadTakesWhatAnotherProgramAppendsMeanwhile) {
  const std::string old = WriteLargeFile("keep.bin");
  const Change append{"appended to", [](CFtpClient&) {
                        std::ofstream(PathOf("keep.bin"), std::ios::binary | std::ios::app)
                            << "tail";
                      }};
  // The change makes no use of the other session, so the reader can stand in for it. Unlike an
  // APPE through the server, this growth is no failure: the old bytes stay valid, and the tail is
  // sent with them.
  const Outcome outcome = ChangeDuringDownload(Client(), Client(), append);
  EXPECT_TRUE(outcome.received == old + "tail");
  EXPECT_EQ(outcome.code, 226);
}

// None of them changes a byte of the file that the download reads.
TEST_F(TransferTest, ADownloadOutlivesARenameOrDeleteOfItsFile) {
  // The download reads from the file that it opened, not from whatever bears the name now. The
  // last case puts a new file of 11 bytes under the old name, which must neither end the download
  // nor get into its data.
  const Change changes[] = {
      {"renamed",
       [](CFtpClient&) { std::filesystem::rename(PathOf("keep.bin"), PathOf("moved.bin")); }},
      {"deleted", [](CFtpClient&) { std::filesystem::remove(PathOf("keep.bin")); }},
      {"deleted and stored anew",
       [](CFtpClient& other) {
         std::filesystem::remove(PathOf("keep.bin"));
         other.Upload("STOR keep.bin", "eleven byte");
       }},
  };
  CFtpClient other = Connect();
  other.LogIn();
  for (const Change& change : changes) {
    const std::string old = WriteLargeFile("keep.bin");
    const Outcome outcome = ChangeDuringDownload(Client(), other, change);
    EXPECT_TRUE(outcome.received == old) << change.name;
    EXPECT_EQ(outcome.code, 226) << change.name;
  }
}

TEST_F(TransferTest, ADownloadFailsWhereAnUnfinishedUploadHasGotTo) {
  CFtpClient uploader = Connect();
  uploader.LogIn();

  // An upload that has not written yet has changed nothing.
  WriteFile("keep.bin", "old");
  CPeer upload = uploader.Begin("STOR keep.bin");
  EXPECT_EQ(Client().Download("RETR keep.bin"), "old");

  upload.Send("the first half");
  // No reply tells when uploaded bytes reach the disk, so the test watches the file. Without this
  // wait the download might still find the old text and succeed.
  WaitUntil([&] { return ReadFile("keep.bin") == "the first half"; });
  CPeer data = Client().Begin("RETR keep.bin");
  data.ReceiveToEnd();
  // All the bytes written so far may have been sent, but the upload is not over, so they must not
  // pass for a whole file. The upload itself goes on undisturbed.
  EXPECT_EQ(Client().Finish(data), 426);

  upload.Send(", the second half");
  EXPECT_EQ(uploader.Finish(upload), 226);
  EXPECT_EQ(Client().Download("RETR keep.bin"), "the first half, the second half");
}

TEST_F(TransferTest, AborEndsATransferAndFreesItsFile) {
  // With no transfer to end, ABOR gets a single reply. In the loop below it gets two: 426 for the
  // download and then 226 for itself.
  Converse({{"ABOR", 226}});
  WriteLargeFile("file");
  // Without Telnet, and as the end of a Synch.
  for (const char* abort : {"ABOR\r\n",
                            "\xFF\xF2"
                            "ABOR\r\n"}) {
    // The second literal is split because a hex escape takes in all hex digits that follow, so the
    // A and B of ABOR would become part of it.
    CPeer data = Client().Begin("RETR file");
    data.Receive(1000);
    Control().SendUrgent(abort);
    EXPECT_EQ(Client().ReadReply().code, 426);
    EXPECT_EQ(Client().ReadReply().code, 226);
  }
  Converse({{"DELE file", 250}});
}

TEST_F(TransferTest, ALeftOverDataConnectionIsNotUsedAgain) {
  for (const char* command : {"PASV", "EPSV", "PORT 127,0,0,1,4,1", "EPRT |1|127.0.0.1|1025|"}) {
    CPeer left_over(Client().EnterPassiveMode());
    // The refused RETR leaves its data connection unused. The next command that sets up a
    // connection must close it, or a later transfer could send its bytes to the wrong place.
    Converse({{"RETR missing", 550}});
    Settle();
    EXPECT_LT(Client().Ask(command).code, 300);
    EXPECT_EQ(left_over.ReceiveToEnd(), "") << command;
  }
}

TEST_F(TransferTest, NegotiatesTheDataConnection) {
  EXPECT_THAT(Ask("PASV"),
              testing::MatchesRegex(R"(227 Entering passive mode \(127,0,0,1,[0-9]+,[0-9]+\)\.)"));
  EXPECT_THAT(Ask("EPSV 1"),
              testing::MatchesRegex(R"(229 Entering extended passive mode \(\|\|\|[0-9]+\|\)\.)"));
  // The address is taken from the settings anew for each PASV, without a restart. Text that is not
  // four numbers of at most 255 is passed over in favour of the connection's own address.
  host.Set(setting::NET_FIX_IP_STATE, u"true");
  host.Set(setting::NET_FIX_IP_ADDRESS, u"127.1.2.3");
  EXPECT_THAT(Ask("PASV"), testing::HasSubstr("(127,1,2,3,"));
  for (const CStringView no_address : {u"not.an.ip", u"127.1.2.256", u"127.1.2", u""}) {
    host.Set(setting::NET_FIX_IP_ADDRESS, no_address);
    EXPECT_THAT(Ask("PASV"), testing::HasSubstr("(127,0,0,1,"));
  }

  // The last two numbers of PORT are the high and low byte of the port, so 0,25 is port 25 and is
  // refused, while 0,20 is port 20 and is allowed. "EPSV all" stands near the end because it rules
  // out PASV and EPRT for the rest of the session.
  Converse({{"EPSV 2", 522},
            {"EPSV 12", 501},
            {"PORT", 501},
            {"PORT 1,2,3", 501},
            {"PORT 127,0,0,1,0,25", 504},
            {"PORT 127,0,0,1,0,20", 200},
            {"EPRT |2|::1|2000|", 522},
            {"EPRT |1|x|2000|", 501},
            {"EPSV all", 200},
            {"EPSV", 229}});
  EXPECT_EQ(Ask("PASV"), "501 PASV not allowed after EPSV ALL.");
  EXPECT_EQ(Ask("EPRT |1|127.0.0.1|2000|"), "501 EPRT not allowed after EPSV ALL.");
  host.Set(setting::NET_PORT_STATE, u"false");
  Converse({{"PORT 127,0,0,1,4,1", 534}});
}

TEST_F(TransferTest, DataGoesToTheClientAndNobodyElse) {
  WriteFile("file", "secret");
  const CPeerListener third_party("127.0.0.2");
  // The foreign address is accepted by EPRT and refused only when RETR would connect to it, even
  // though somebody is listening there.
  Converse(
      {{fmt::format("EPRT |1|127.0.0.2|{}|", third_party.GetPort()), 200}, {"RETR file", 425}});

  const uint16_t port = Client().EnterPassiveMode();
  Converse({{"RETR file", 125}});
  // The connection from another address is closed without a byte, and the port stays open, so the
  // client can still fetch the file afterwards.
  CPeer thief(port, "127.0.0.2");
  EXPECT_EQ(thief.ReceiveToEnd(), "");
  CPeer data(port);
  EXPECT_EQ(data.ReceiveToEnd(), "secret");
  EXPECT_EQ(Client().Finish(data), 226);

  // The rules may change while the client is connected. Its refusal answers the transfer command,
  // whether the connection came before it or after.
  AddIpRule(u"127.0.0.1", u"255.255.255.255");
  CPeer early(Client().EnterPassiveMode());
  EXPECT_EQ(early.ReceiveToEnd(), "");
  Converse({{"RETR file", 425}});
  const uint16_t late_port = Client().EnterPassiveMode();
  Converse({{"RETR file", 125}});
  CPeer late(late_port);
  EXPECT_EQ(late.ReceiveToEnd(), "");
  EXPECT_EQ(Client().ReadReply().code, 425);
  Converse({{"DELE file", 250}});
}

// The passive ports are few and easy to guess, and anybody who can reach them may knock first.
TEST_F(TransferTest, AStrangerAtThePassivePortIsSentAwayUnheard) {
  WriteFile("file", "contents");
  const struct {
    const char* passive;
    const char* transfer;
    std::string expected;
    // The row that sets this comes last, since the rule stays in force once it is added.
    bool filtered;  ///< The stranger's address is refused by the rules too.
  } cases[] = {{"EPSV", "RETR file", "contents", false},
               {"PASV", "NLST", "file\r\n", false},
               {"PASV", "RETR file", "contents", true}};
  for (const auto& [passive, transfer, expected, filtered] : cases) {
    if (filtered) AddIpRule(u"127.0.0.2", u"255.255.255.255");
    const uint16_t port = GetPassivePort(Client().Ask(passive));
    CPeer stranger(port, "127.0.0.2");
    EXPECT_EQ(stranger.ReceiveToEnd(), "") << passive;
    Settle();
    // A reply about the stranger would be taken for the answer to the next command and put the
    // client one reply behind from then on. The NOOP at the end checks the same once the transfer
    // is over.
    EXPECT_EQ(Control().ReceiveAvailable(), "") << passive;

    Converse({{transfer, 125}});
    CPeer data(port);
    EXPECT_EQ(data.ReceiveToEnd(), expected) << passive << " " << transfer;
    EXPECT_EQ(Client().Finish(data), 226) << passive << " " << transfer;
    Converse({{"NOOP", 200}});
  }
}

TEST_F(TransferTest, AConnectThatFailsEndsTheCommand) {
  WriteFile("file", "");
  const CPeerListener elsewhere("127.0.0.2");
  Converse({{fmt::format("EPRT |1|127.0.0.1|{}|", elsewhere.GetPort()), 200}});
  EXPECT_EQ(Ask("RETR file"), "150 Opening BINARY mode data connection; transfer starting.");
  EXPECT_EQ(Client().ReadReply().code, 425);
  // The delete succeeds only if the failed download has let go of its file.
  Converse({{"DELE file", 250}});
}

TEST_F(TransferTest, ReportsEachTransferOnce) {
  WriteFile("file", "0123456789");
  Client().Download("RETR file", 4);
  Converse({{"TYPE A", 200}});
  // `data` stays open while QUIT is sent, so it is the end of the session that cuts the upload
  // off, and this must still be reported.
  const CPeer data = Client().Begin("STOR other");
  Converse({{"QUIT", 221}});

  const std::vector<TransferReport>& reports = host.GetTransferReports();
  ASSERT_EQ(reports.size(), 2U);
  EXPECT_EQ(reports[0].user, u"guest@test");
  // From offset 4 of 10 bytes, 6 are sent, and both counts leave out the part that was skipped.
  // The second report lacks the binary flag because of TYPE A.
  EXPECT_EQ(reports[0].flags, FTP_XFER_DOWNLOAD | FTP_XFER_BINARY | FTP_XFER_RESTARTED);
  EXPECT_EQ(reports[0].file_bytes, 6U);
  EXPECT_EQ(reports[0].data_bytes, 6U);
  EXPECT_EQ(reports[1].flags, FTP_XFER_UPLOAD | FTP_XFER_FAILED);
}

}  // namespace
}  // namespace harbix::test
