/*
 * Plays the prank through the machine's poll hook, which records each screen and types the
 * answers, and compares such a record with golden screens.
 */
#include "tests/prank/prank_run.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "prank/prank.hpp"

namespace prank_test {

namespace {
// Far more polls than any run of the prank needs with keys supplied.
constexpr int poll_limit = 1000;
}  // namespace

PrankRun run_prank_on(support::MemoryMachine& machine, std::optional<console::KeyPress> answer) {
  PrankRun run;
  machine.on_poll = [&run, answer](support::MemoryMachine& m, int poll) {
    if (poll > poll_limit) throw std::runtime_error("the prank went on polling without end");
    run.at_polls.push_back(m.image());
    run.calls_at_polls.push_back(m.calls.size());
    // Redirected input, even empty, has to answer the waits by itself, so no key is typed then.
    if (answer && m.keys.empty() && !m.stdin_bytes) m.keys.push_back(*answer);
  };
  run.status = machine.run(prank::run_prank);
  // The hook refers to the local run, so it must not stay on the caller's machine after the
  // return.
  machine.on_poll = nullptr;
  run.at_end = machine.image();
  return run;
}

support::Golden golden(const std::string& name) {
  return support::load_golden(support::golden_dir() + "/" + name);
}

void expect_whole_run(const PrankRun& run, const support::ScreenImage& intro,
                      const support::ScreenImage& fake_screen, const support::ScreenImage& reveal) {
  EXPECT_EQ(run.status, 0);
  // Stops here on a wrong count, since the lines below index both polls.
  ASSERT_EQ(run.at_polls.size(), 2U) << "one poll for each of the two waits";
  EXPECT_EQ(support::differences(intro, run.at_polls[0]), "");
  EXPECT_EQ(support::differences(fake_screen, run.at_polls[1]), "");
  EXPECT_EQ(support::differences(reveal, run.at_end), "");
}

}  // namespace prank_test
