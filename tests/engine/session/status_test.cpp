// The commands that set options or only answer.

#include "tests/engine/session/session_fixture.h"

namespace harbix::test {
namespace {

using StatusTest = SessionFixture;

TEST_F(StatusTest, SetsOptions) {
  // The requests are in lower case and the replies name the values in upper case, so the text is
  // compared whole here, while the tables below look at codes alone.
  EXPECT_EQ(Ask("TYPE l 8"), "200 Type set to L 8.");
  EXPECT_EQ(Ask("MODE z"), "200 Mode set to Z.");
  EXPECT_EQ(Ask("STRU r"), "200 File structure set to R.");
  EXPECT_EQ(Ask("SYST"), "215 Windows_CE.");
  EXPECT_EQ(Ask("OPTS REST STREAM"), "501 Option not recognized.");
  Converse({{"TYPE", 501},
            {"TYPE A N", 504},
            {"TYPE AN", 200},
            {"MODE", 501},
            {"MODE B", 504},
            {"STRU", 501},
            {"STRU P", 504},
            {"ALLO 10", 202},
            {"ALLO 10 R 2", 501}});
  // The rows share one session and their order matters. NLIST is refused with 451 until "OPTS
  // utf-8" has turned UTF8 on, is accepted after that, and is refused again once UTF8 is off. The
  // 501 for MAYBE in between leaves UTF8 as it was.
  Converse({{"OPTS", 501},
            {"OPTS FEAT", 501},
            {"OPTS COLOUR ON", 501},
            {"OPTS UTF8 NLIST", 451},
            {"OPTS utf-8", 200},
            {"OPTS UTF8 NLIST", 200},
            {"OPTS UTF8 MAYBE", 501},
            {"OPTS UTF8 OFF", 200},
            {"OPTS UTF8 NLIST", 451}});
  // Names are matched in either case, and one line may hold several settings, each ended by a
  // semicolon. Level 9 passes, while 10 and 9X get 501, so the whole number has to be valid and
  // not just its first digit.
  Converse({{"OPTS MODE Z", 200},
            {"OPTS mode z level 9; LEVEL 1;", 200},
            {"OPTS MODE Z LEVEL 10", 501},
            {"OPTS MODE Z LEVEL 9X", 501},
            {"OPTS MODE Z FOO 1", 501},
            {"OPTS MODE S", 501}});

  // The restart drops the client and logs a new one in, so nothing set above carries over. With
  // deflate off, MODE Z must be refused, and FEAT must stop offering it.
  Restart({{setting::SYS_DEFLATE_STATE, u"false"}});
  Converse({{"MODE Z", 534}, {"OPTS MODE Z", 501}});
  EXPECT_THAT(Ask("FEAT"), testing::Not(testing::HasSubstr("MODE Z")));
}

TEST_F(StatusTest, DescribesTheSession) {
  host.Set(setting::SYS_ADMIN_EMAIL, u"root@test");
  // These give the totals below: 4 bytes stored, then 3 sent because the download starts at offset
  // 1, which makes 7 bytes in 2 files. The listing also uses a data connection but must not count
  // as a download.
  Client().Upload("STOR file", "1234");
  Client().Download("RETR file", 1);
  Client().Download("LIST");
  EXPECT_EQ(Ask("STAT"),
            "211-Begin status:\n"
            " Tarvel FTP Pro 1.70\n"
            " Connected to 127.0.0.1\n"
            " Contact is root@test\n"
            " Logged in as anonymous\n"
            " AUTH: NONE\n"
            " TYPE: BINARY\n"
            " MODE: STREAM\n"
            " STRU: FILE\n"
            " FORM: NON-PRINT\n"
            " 3 bytes sent in 1 download(s)\n"
            " 4 bytes received in 1 upload(s)\n"
            " 7 bytes total in 2 file(s)\n"
            "211 End status.");
  EXPECT_EQ(Ask("STAT file"), "211-Begin status of file\n211 End status.");
}

TEST_F(StatusTest, ListsCommandsAndFeatures) {
  EXPECT_EQ(Ask("HELP"),
            "214-The following commands are recognized:\n"
            " LIST\tNLST\tCWD\tXCWD\tCDUP\tXCUP\tPORT\n"
            " PASV\tTYPE\tALLO\tSTOR\tSTOU\tAPPE\tRETR\n"
            " PWD\tXPWD\tABOR\tREST\tUSER\tPASS\tACCT\n"
            " DELE\tRMD\tXRMD\tMKD\tXMKD\tRNFR\tRNTO\n"
            " SYST\tMODE\tSTRU\tSTAT\tREIN\tMDTM\tSIZE\n"
            " SITE\tAUTH\tPBSZ\tPROT\tCCC\tFEAT\tOPTS\n"
            " EPRT\tEPSV\tHELP\tNOOP\tQUIT\n"
            "214 Send HELP <command> for additional information.");
  // An alias in lower case finds the entry that it shares with CWD.
  EXPECT_EQ(Ask("HELP xcwd"), "214 Syntax: CWD/XCWD <sp> directory");
  EXPECT_EQ(Ask("FEAT"),
            "211-Extensions supported:\n UTF8\n MODE Z\n REST STREAM\n MDTM \n SIZE \n AUTH TLS\n"
            " PBSZ \n PROT \n CCC \n TVFS\n211 End");
  Converse({{"FEAT X", 501}});
}

}  // namespace
}  // namespace harbix::test
