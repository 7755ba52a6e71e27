// What the streams offer beyond the commands that the session's tests go through.

#include <zlib.h>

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

TEST_F(StreamTest, AnUploadStoresAllThatArrivedBeforeTheClose) {
  // Empty blocks inflate to nothing, and here they fill many reads before the data comes.
  using namespace std::string_literals;
  const std::string data = "the last of the upload";
  std::string packed = "\x78\x01"s;
  for (int i = 0; i < 15'000; ++i) packed += "\0\0\0\xFF\xFF"s;
  const auto size = static_cast<uint16_t>(data.size());
  packed += {'\x01', static_cast<char>(size), static_cast<char>(size >> 8),
             static_cast<char>(~size), static_cast<char>(~size >> 8)};
  packed += data;
  const uLong sum = adler32(1, AsBytes(data).data(), data.size());
  for (const int shift : {24, 16, 8, 0}) packed += static_cast<char>(sum >> shift);

  server.reading = false;
  CPeer peer = Connect(server);
  CModeZBuffer mode_z;
  ASSERT_TRUE(mode_z.Init(4096, {.level = 7, .memory_level = 8, .window_bits = 15}));
  CFtpFileStream stream(&server.socket);
  stream.SetModeZBuffer(&mode_z);
  stream.AllocBuffer(32768);
  ASSERT_TRUE(stream.Open(u"\\upload",
                          {.access = Access::ReadWrite, .creation = Creation::CreateOrTruncate}));
  stream.SetMode(FTP_MODE_Z);
  peer.Send(packed);
  peer.Close();

  EXPECT_TRUE(stream.FinishUpload(true));
  EXPECT_EQ(ReadHostFile(DevicePath("upload")), data);
}

}  // namespace
}  // namespace harbix::test
