/*
 * Runs all the tests, after arranging a scratch home for each.
 */
#include <gtest/gtest.h>

#include "tests/support/scratch_home.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  harbix::test::GiveEachTestAScratchHome();
  return RUN_ALL_TESTS();
}
