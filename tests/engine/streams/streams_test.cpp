// What the streams offer beyond the commands that the session's tests go through.

#include "engine/streams/file_stream.h"
#include "engine/streams/list_stream.h"
#include "tests/support/scratch_home.h"
#include "tests/support/socket_fixture.h"

namespace harbix::test {
namespace {

TEST(FtpFileTest, ConvertsTheSameWhereverReadsEnd) {
  WriteHostFile(DevicePath("text"), "a\n\nb\r\n\r\r\nc\r");
  for (size_t size = 1; size <= 16; ++size) {
    CFtpFile file(u"\\text", {.text = true});
    std::string text;
    std::vector<uint8_t> block(size);
    while (const size_t count = file.Read(block)) text += AsChars(std::span(block).first(count));
    EXPECT_EQ(text, "a\r\n\r\nb\r\n\r\r\nc\r") << size;
  }
}

using StreamTest = SocketFixture;

TEST_F(StreamTest, ReadsAListingThatAPeerSends) {
  server.reading = false;
  CPeer peer = Connect(server);
  CFtpListStream stream(&server.socket);
  stream.AllocBuffers(4096, 0);
  stream.Begin();
  peer.Send("total 4\r\n-rw-r--r--   1 owner group 1234 Mar 07  2003 my notes\r\n");
  server.Await(FTP_EVENT_RECEIVE);

  const ListingEntry entry = stream.ParseNextEntry().value_or(ListingEntry());
  EXPECT_EQ(entry.name, u"my notes");
  EXPECT_EQ(entry.size, 1234);
  EXPECT_FALSE(stream.ParseNextEntry());
}

TEST_F(StreamTest, CompressesWithSettingsOutOfRangeAndSaysHowWell) {
  WriteHostFile(DevicePath("zeros"), std::string(100'000, '\0'));
  const CPeer peer = Connect(server);
  for (const auto& [level, percent] : {std::pair(-1, 0), std::pair(99, 100)}) {
    CModeZBuffer mode_z;
    ASSERT_TRUE(mode_z.Init(4096, {.level = level, .memory_level = 0, .window_bits = 99}));
    CFtpFileStream stream(&server.socket);
    stream.SetModeZBuffer(&mode_z);
    stream.AllocBuffer(32768);
    ASSERT_TRUE(stream.Open(u"\\zeros", {}));
    stream.SetMode(FTP_MODE_Z);
    WaitUntil([&] { return !stream.SendChunk(); });
    EXPECT_TRUE(stream.IsDelivered());
    EXPECT_EQ(stream.CompressionPercent(), percent) << level;
  }
}

}  // namespace
}  // namespace harbix::test
