#include "engine/controller/session_pool.h"

#include <gtest/gtest.h>

#include "tests/support/test_host.h"

namespace harbix::test {
namespace {

TEST(SessionPoolTest, AConsoleInTheMiddleOfTheListMissesNoSessionWhenOthersLeave) {
  CTestHost host;
  CSessionPool pool;
  for (const CStringView peer : {u"a", u"b", u"c", u"d"}) {
    auto session = std::make_unique<CHarbixConnection>(host.GetController(), host.GetEventSink());
    ASSERT_TRUE(session->Init());
    pool.AddFree(std::move(session));
    pool.StartNextFree(1, peer);
  }
  const auto next_for_console = [&] { return pool.GetActive().at(pool.GetConsoleCursor()).record; };
  pool.GetConsoleCursor() = 2;

  ASSERT_TRUE(pool.Release(*pool.GetActive()[0].session));
  EXPECT_EQ(next_for_console().peer, u"c");

  CHarbixConnection& third = *pool.GetActive()[1].session;
  ASSERT_TRUE(pool.Release(third));
  EXPECT_EQ(next_for_console().peer, u"d");
  EXPECT_EQ(next_for_console().id, 1);
  EXPECT_EQ(pool.GetNextFree(), &third);
}

}  // namespace
}  // namespace harbix::test
