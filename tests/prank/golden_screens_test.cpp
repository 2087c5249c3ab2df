// The whole prank, once for each fake-screen fixture: the intro while the
// prankster's key is awaited, the fake screen while the victim's key is
// awaited, and the reveal left at the end, each against its golden screen.
#include <gtest/gtest.h>

#include "tests/prank/golden_cases.hpp"
#include "tests/prank/prank_run.hpp"

namespace {

using prank_test::golden;
using support::FakeScreenCase;

class GoldenScreens : public testing::TestWithParam<FakeScreenCase> {};

TEST_P(GoldenScreens, IntroFakeScreenAndRevealMatchTheFixtures) {
  const FakeScreenCase& c = GetParam();
  const support::Golden fake = golden(c.fixture);

  // The fixture and the index must agree on the clock and the digit shown.
  ASSERT_TRUE(fake.has_clock);
  EXPECT_EQ(fake.hour, c.clock.hour);
  EXPECT_EQ(fake.minute, c.clock.minute);
  EXPECT_EQ(fake.second, c.clock.second);
  EXPECT_EQ(fake.hundredths, c.clock.hundredths);
  EXPECT_EQ(fake.image.at(12, 22).code, "0123456789ABCDEF"[c.digit]);

  support::MemoryMachine machine;
  machine.clock = c.clock;
  const prank_test::PrankRun run = prank_test::run_prank_on(machine);

  prank_test::expect_whole_run(run, golden("intro.screen").image, fake.image,
                               golden("reveal.screen").image);
}

INSTANTIATE_TEST_SUITE_P(EachFakeScreen, GoldenScreens,
                         testing::ValuesIn(support::load_fake_screen_cases()),
                         [](const testing::TestParamInfo<FakeScreenCase>& run) {
                           return support::case_name(run.param);
                         });

}  // namespace
