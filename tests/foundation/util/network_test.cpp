#include <array>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "foundation/util/host_lookup.h"
#include "foundation/util/ipv4.h"

namespace harbix::test {
namespace {

// LooksLikeIPv4 judges the form alone, three dots with nothing but digits around them, while
// ParseIPv4 also needs four filled parts of at most 255. Cases without a third value expect no
// address.
TEST(IPv4Test, ParsesOnlyAStrictDottedQuad) {
  const struct {
    CStringView text;
    bool looks_like;
    std::optional<uint32_t> address;
  } cases[] = {
      {u"192.168.1.2", true, 0xC0A80102},
      {u"0.0.0.0", true, 0},
      {u"255.255.255.255", true, 0xFFFFFFFF},
      {u"010.0.0.0001", true, 0x0A000001},
      {u"...", true},
      {u"1..2.3", true},
      {u"1.2.3.", true},
      {u"1.2.3.256", true},
      {u"1.2.3.4294967297", true},
      {u"", false},
      {u"1.2.3", false},
      {u"1.2.3.4.", false},
      {u"1.2.3.4 ", false},
      {u"+1.2.3.4", false},
  };
  for (const auto& [text, looks_like, address] : cases) {
    EXPECT_EQ(LooksLikeIPv4(text), looks_like) << ToCodePage(text);
    EXPECT_EQ(ParseIPv4(text), address) << ToCodePage(text);
  }
}

TEST(IPv4Test, ComparesUnderAMask) {
  EXPECT_TRUE(AddressMatchesText(u"192.168.1.2", u"192.168.1.99", u"255.255.255.0"));
  EXPECT_FALSE(AddressMatchesText(u"192.168.1.2", u"192.168.2.2", u"255.255.255.0"));
  // The addresses are equal, but an unreadable mask never matches.
  EXPECT_FALSE(AddressMatchesText(u"192.168.1.2", u"192.168.1.2", u"no mask"));

  const MaskedAddress rules[] = {{0x0A000000, 0xFF000000}, {0x01, 0xFF}};
  EXPECT_TRUE(MatchesAllRules(0x0A090901, rules));
  EXPECT_FALSE(MatchesAllRules(0x0A090902, rules));
}

TEST(IPv4Test, FormatsOnlyWhatFits) {
  const std::array<uint8_t, 4> address = {192, 168, 1, 2};
  // The text has 11 characters and needs a twelfth for the terminating zero. Without room for it
  // the buffer must stay untouched.
  std::string buffer(11, 'x');
  EXPECT_EQ(FormatAddress(ADDRESS_FAMILY_IPV4, address, buffer), std::nullopt);
  EXPECT_EQ(buffer, std::string(11, 'x'));

  buffer += 'x';
  EXPECT_EQ(FormatAddress(ADDRESS_FAMILY_IPV4, address, buffer), "192.168.1.2");
  EXPECT_EQ(buffer.back(), '\0');
  EXPECT_EQ(FormatAddress(ADDRESS_FAMILY_IPV4 + 1, address, buffer), std::nullopt);
}

TEST(HostLookupTest, AnswersOnAnotherThread) {
  using Answer = std::pair<ResolveStatus, CString>;
  // The length is given because the text contains a zero character, which would otherwise end it.
  const CString impossible(u"a\0b", 3);  // Fails without a name server being asked.
  const std::pair<CString, Answer> cases[] = {
      {u"127.0.0.9", {ResolveStatus::Resolved, u"127.0.0.9"}},
      {u"localhost", {ResolveStatus::Resolved, u"127.0.0.1"}},
      {impossible, {ResolveStatus::Failed, impossible}},
  };
  for (const auto& [name, expected] : cases) {
    // Shared with the callback, so the promise outlives this round even if the other thread is
    // still inside set_value when the future is ready.
    const auto answer = std::make_shared<std::promise<Answer>>();
    auto future = answer->get_future();
    // The thread's id is taken here, when the callback is made; inside it, get_id names the thread
    // that answers.
    ASSERT_TRUE(ResolveHostAsync({name, [answer, caller = std::this_thread::get_id()](
                                            ResolveStatus status, const CString& address) {
                                    EXPECT_NE(std::this_thread::get_id(), caller);
                                    answer->set_value({status, address});
                                  }}));
    EXPECT_EQ(future.get(), expected);
  }
}

}  // namespace
}  // namespace harbix::test
