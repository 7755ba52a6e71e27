#include "engine/controller/console_log.h"

#include <gtest/gtest.h>

namespace harbix::test {
namespace {

TEST(ConsoleLogTest, AReaderKeepsItsPlaceWhileOldEntriesDrop) {
  CFileEventLog log;
  EXPECT_EQ(log.PeekUnread(), nullptr);
  for (int i = 0; i < 257; ++i) log.AppendNumbered({});
  EXPECT_EQ(log.PeekUnread()->sequence, 1);

  for (int i = 0; i < 256; ++i) log.MarkRead();
  EXPECT_EQ(log.PeekUnread(), nullptr);
  log.AppendNumbered({});
  EXPECT_EQ(log.PeekUnread()->sequence, 257);

  log.Rewind();
  EXPECT_EQ(log.PeekUnread()->sequence, 2);
}

}  // namespace
}  // namespace harbix::test
