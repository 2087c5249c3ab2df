// The fixture index refuses what would let its table tests pass on nothing:
// an index without a case, and a line it cannot read.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

#include "tests/prank/golden_cases.hpp"

namespace {

struct Index {
  const char* what;
  const char* text;
  const char* message;  // part of the refusal's message
};

TEST(FakeScreenCases, AnIndexWithoutAReadableCaseIsRefused) {
  const Index indexes[] = {
      {"an empty file", "", "no case in the index"},
      {"comments only", "# fixture clock digit variant\n\n", "no case in the index"},
      {"a case without its variant", "fake-v0.screen 08 00 00 00 1\n", ":1: malformed case"},
      {"a digit that is not hexadecimal", "# one\nfake-v0.screen 08 00 00 00 G 0\n",
       ":2: malformed case"},
      {"an hour past 23", "fake-v0.screen 24 00 00 00 1 0\n", ":1: malformed case"},
  };
  const std::string path = testing::TempDir() + "fake_screen_cases";
  for (const Index& index : indexes) {
    std::ofstream(path) << index.text;
    try {
      support::load_fake_screen_cases(path);
      ADD_FAILURE() << index.what << " was read as an index";
    } catch (const std::runtime_error& refusal) {
      EXPECT_NE(std::string(refusal.what()).find(index.message), std::string::npos)
          << index.what << ": " << refusal.what();
    }
  }
  std::remove(path.c_str());
}

TEST(FakeScreenCases, TheProjectIndexHasEveryVariant) {
  bool seen[6] = {};
  for (const support::FakeScreenCase& c : support::load_fake_screen_cases()) seen[c.variant] = true;
  for (int variant = 0; variant < 6; ++variant) EXPECT_TRUE(seen[variant]) << variant;
}

}  // namespace
