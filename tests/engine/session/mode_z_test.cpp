/*
 * Transfers data in MODE Z and checks it against zlib on the client's side. Uploads are packed by
 * Deflate before they are sent, and downloads are unpacked and checked by Inflate, so the engine's
 * streams must be understood by plain zlib in both directions.
 */
#include <zlib.h>

#include "tests/engine/session/session_fixture.h"

namespace harbix::test {
namespace {

std::string Deflate(const std::string& plain) {
  // compressBound gives the largest size the result can have, so the buffer always suffices;
  // compress then sets size to the real length.
  uLongf size = compressBound(plain.size());
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &size, AsBytes(plain).data(), plain.size());
  packed.resize(size);
  return packed;
}

/// Fails the test unless `packed` is one whole stream of at most `max_size` plain bytes.
std::string Inflate(const std::string& packed, uLongf max_size) {
  // The extra byte keeps the buffer from being empty when max_size is 0, as it is for an empty
  // file.
  std::string plain(max_size + 1, '\0');
  uLongf size = plain.size();
  uLong used = packed.size();
  EXPECT_EQ(
      uncompress2(reinterpret_cast<Bytef*>(plain.data()), &size, AsBytes(packed).data(), &used),
      Z_OK);
  // uncompress2 sets used to the input it has consumed, so bytes behind the end of the stream are
  // noticed here.
  EXPECT_EQ(used, packed.size());
  plain.resize(size);
  return plain;
}

class ModeZTest : public SessionFixture {
 protected:
  // MODE belongs to the session, so it can be set only once the fixture has connected.
  void SetUp() override {
    SessionFixture::SetUp();
    Converse({{"MODE Z", 200}});
  }
};

TEST_F(ModeZTest, CarriesFilesAndListingsWithAndWithoutTls) {
  host.EnableTls();
  for (const bool secure : {false, true}) {
    if (secure) Client().Secure();
    // The zeros arrive in a few packets, and are still being inflated when the close does.
    for (const std::string& contents :
         {std::string(), RandomBytes(300'000), std::string(8'000'000, '\0')}) {
      Client().Upload("STOR file", Deflate(contents));
      EXPECT_TRUE(ReadFile("file") == contents) << contents.size();
      EXPECT_TRUE(Inflate(Client().Download("RETR file"), contents.size()) == contents);
    }
    EXPECT_EQ(Inflate(Client().Download("NLST"), 100), "file\r\n");
  }
}

TEST_F(ModeZTest, ADamagedStreamFailsTheUpload) {
  const std::string packed = Deflate(RandomBytes(100'000));
  std::string corrupt = packed;
  corrupt[50'000] ^= 1;
  // One flipped bit in the middle, a checksum short of its last byte, bytes behind the end, and no
  // stream at all.
  for (const std::string& stream : {corrupt, packed.substr(0, packed.size() - 1), packed + "more",
                                    std::string("not compressed")}) {
    CPeer data = Client().Begin("STOR file");
    data.Send(stream);
    EXPECT_EQ(Client().Finish(data), 426) << stream.size();
  }
  // The failed uploads must not spoil the next one on the same session.
  Client().Upload("STOR file", Deflate("sound"));
  EXPECT_EQ(ReadFile("file"), "sound");
}

TEST_F(ModeZTest, StartsAtTheConfiguredLevelAndChangesItBetweenTransfers) {
  const std::string contents = WriteLargeFile("large");
  WriteFile("zeros", std::string(100'000, '\0'));
  Restart({{setting::SYS_DEFL_COMPR_LEVEL, u"0"}});
  // The restart has brought a new session, which begins without MODE Z.
  Converse({{"MODE Z", 200}});
  // Level 0 only stores, so the 100,000 zeros grow by the stream's own framing.
  EXPECT_GT(Client().Download("RETR zeros").size(), 100'000U);

  CPeer data = Client().Begin("RETR large");
  // The level changes while a transfer is under way. That stream must still unpack to the whole
  // file, and the next one is packed at level 9.
  Converse({{"OPTS MODE Z LEVEL 9", 200}});
  EXPECT_TRUE(Inflate(data.ReceiveToEnd(), contents.size()) == contents);
  EXPECT_EQ(Client().Finish(data), 226);
  EXPECT_LT(Client().Download("RETR zeros").size(), 1000U);
}

}  // namespace
}  // namespace harbix::test
