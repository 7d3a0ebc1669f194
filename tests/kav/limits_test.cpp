// Table sizing and the memory check.
#include <gtest/gtest.h>

#include "app/limits.h"
#include "program_fixture.h"

namespace kav::run {
using namespace app;
namespace {

// SizeTables works out table sizes from the planned limits and tells whether the available bytes
// suffice; the program tests then meet the same boundary through the arena size.
TEST(Limits, DefaultSizing) {
  Limits lim;
  EXPECT_TRUE(SizeTables(lim, 1 << 20));
  // The count is 10 + 3 * 25 attributes + 2 * 10 options = 105.
  EXPECT_EQ(lim.ObjCount, 105);
  EXPECT_EQ(lim.MaxObjSize, 4000);
  EXPECT_EQ(lim.needed, 19495);
  // An object of 4000 bytes gives (4000 - 80) / 5 = 784 rules and 4000 / 61 = 65 slots, rounded
  // down.
  EXPECT_EQ(lim.MaxRules, 784);
  EXPECT_EQ(lim.MaxVecSlots, 65);
  EXPECT_EQ(lim.available, 1 << 20);
}

TEST(Limits, NeededMustBeBelowAvailable) {
  Limits lim;
  // Having exactly the needed bytes is refused; one more is enough.
  EXPECT_FALSE(SizeTables(lim, 19495));
  EXPECT_TRUE(SizeTables(lim, 19496));
}

TEST(Limits, LargerPlansGrowTheObjects) {
  // 60 attributes need a value vector of nearest(61 * 60 * 6.5 / 2.5) + 1 = 9517 bytes.
  Limits lim;
  lim.MaxAtt = 60;
  EXPECT_TRUE(SizeTables(lim, 1 << 20));
  EXPECT_EQ(lim.MaxObjSize, 9517);
  EXPECT_EQ(lim.ObjCount, 10 + 180 + 20);
  EXPECT_EQ(lim.MaxRules, (9517 - 80) / 5);
  EXPECT_EQ(lim.MaxVecSlots, 9517 / 61);
}

TEST(Limits, SmallHeapStopsStartup) {
  testing::ProgramRun run(19495);
  bool ran = false;
  run.program.SetMainLoop([&](Wired&) { ran = true; });
  // This failure comes back as Run's return value; a stop through the terminate policy would throw
  // Exited instead.
  EXPECT_EQ(run.Run({}), 1);
  EXPECT_FALSE(ran);
  EXPECT_FALSE(run.console.IsOpen());
  EXPECT_EQ(run.out.str(), testing::Banner() +
                               "Insufficient memory for 25 attributes and 10 options\n\n"
                               "Memory: 19495 bytes available, 19495 bytes needed\n");
}

TEST(Limits, JustEnoughHeapStarts) {
  testing::ProgramRun run(19496);
  bool ran = false;
  run.program.SetMainLoop([&](Wired&) { ran = true; });
  EXPECT_EQ(run.Run({}), 0);
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace kav::run
