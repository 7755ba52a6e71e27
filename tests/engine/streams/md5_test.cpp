#include "engine/streams/md5.h"

#include <gtest/gtest.h>

namespace harbix::test {
namespace {

TEST(Md5Test, GivesTheDigestsOfRfc1321) {
  const std::pair<std::vector<std::string_view>, CStringView> cases[] = {
      {{}, u"d41d8cd98f00b204e9800998ecf8427e"},
      {{"a"}, u"0cc175b9c0f1b6a831c399e269772661"},
      {{"message", "", " digest"}, u"f96b697d7cb7938d525a2f31aaf161d0"},
  };
  Md5Context context;
  for (const auto& [pieces, digest] : cases) {
    Md5Update(context, AsBytes("an abandoned message"));
    Md5Init(context);
    for (const std::string_view piece : pieces) Md5Update(context, AsBytes(piece));
    Md5Final(context);
    Md5Final(context);
    EXPECT_EQ(Md5ToHex(context), digest);
  }
}

}  // namespace
}  // namespace harbix::test
