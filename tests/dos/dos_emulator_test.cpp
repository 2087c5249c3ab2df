// DIDIDUZE.COM on emulated PCs: DOSBox under Xvfb, keys by xdotool, screens
// decoded back into cells and compared with the core's golden fixtures or
// with the core's own run on the in-memory machine.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <regex>
#include <sstream>
#include <thread>

#include "tests/dos/dos_session.hpp"
#include "tests/dos/emulator.hpp"
#include "tests/dos/expected_screens.hpp"
#include "tests/support/case_name.hpp"
#include "tests/support/process.hpp"
#include "tests/support/screen_image.hpp"

namespace dos_test {
namespace {

support::ScreenImage golden_screen(const std::string& name) {
  return support::load_golden(support::golden_dir() + "/" + name).image;
}

// Starts a session. A machine without the emulator's tools skips the test,
// naming them; where they are all installed, a run that cannot start fails.
// `session` names the variable it declares, so it takes no parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define START_OR_SKIP(session, setup)                                        \
  if (const std::string missing = missing_tools(); !missing.empty())         \
    GTEST_SKIP() << "not installed, so DOSBox cannot run here: " << missing; \
  std::string why_not;                                                       \
  auto session = DosSession::start(setup, why_not);                          \
  if (!session) FAIL() << "DOSBox did not start, though its tools are installed: " << why_not
// NOLINTEND(bugprone-macro-parentheses)

// Adds `lines` at the end of the autoexec lines `to`.
void append(std::vector<std::string>& to, const std::vector<std::string>& lines) {
  to.insert(to.end(), lines.begin(), lines.end());
}

// The autoexec lines that record the DOS clock in `clock_file` just before
// DIDIDUZE runs with `arguments`, and its exit status in `status_file`.
std::vector<std::string> run_after_clock(const std::string& arguments,
                                         const std::string& clock_file,
                                         const std::string& status_file) {
  std::vector<std::string> lines = {"CLOCK > " + clock_file};
  append(lines, run_recording_status("DIDIDUZE" + arguments, status_file));
  return lines;
}

// CLOCK.COM's reading in `clock_file`: the earliest the program can have
// read the clock. It must lie in the few seconds after the faked start of
// the minute hour:minute, or within one tick of the timer before it; the
// test fails otherwise.
console::ClockReading clock_before_start(DosSession& session, const std::string& clock_file,
                                         uint8_t hour, uint8_t minute) {
  // DOSBox's boot and the glyph sheet; generous, for a loaded machine.
  constexpr int hundredths_to_start = 45 * 100;
  // The DOS clock counts ticks of 1/18.2 s, and the faked start becomes a
  // whole number of them, rounded down: a reading soon after the boot may
  // fall up to one tick, 5.5 hundredths, before the faked second.
  constexpr int one_tick = 6;
  std::istringstream fields(session.wait_for_file(clock_file));
  int h = -1, m = -1, s = -1, c = -1;
  fields >> h >> m >> s >> c;
  const int after_faked = ((h * 60 + m - (hour * 60 + minute)) * 60 + s) * 100 + c;
  EXPECT_TRUE(h >= 0 && h < 24 && m >= 0 && m < 60 && s >= 0 && s < 60 && c >= 0 && c < 100 &&
              after_faked >= -one_tick && after_faked < hundredths_to_start)
      << "the DOS clock read " << h << ":" << m << ":" << s << "." << c << " before the start";
  return {static_cast<uint8_t>(h), static_cast<uint8_t>(m), static_cast<uint8_t>(s),
          static_cast<uint8_t>(c)};
}

bool is_intro(const support::ScreenImage& s) { return row_starts_with(s, 1, "Quibbletrap"); }
bool is_fake_screen(const support::ScreenImage& s) {
  return shows(s, " Windows ") &&
         row_starts_with(s, 23, "                           Press any key");
}
bool is_reveal(const support::ScreenImage& s) { return row_starts_with(s, 1, "Gotcha!!"); }

// The golden fixtures a run played through must show, `columns` across.
struct PlayedScreens {
  const char* intro = "intro.screen";
  const char* reveal = "reveal.screen";  // none: the reveal is not looked at
  int columns = 80;
};
constexpr PlayedScreens without_reveal{"intro.screen", nullptr, 80};

// Plays a run through as a person does: the intro, a key, the fake screen, a
// key, then the exit status 0 in STATUS.TXT and the reveal. The intro and
// the reveal must be the fixtures `screens` names; returns the fake screen.
support::ScreenImage play_through(DosSession& session, const PlayedScreens& screens = {}) {
  EXPECT_EQ(session.differences(golden_screen(screens.intro),
                                session.wait_for(is_intro, "the intro", screens.columns)),
            "");
  session.key();
  support::ScreenImage fake = session.wait_for(is_fake_screen, "the fake screen");
  session.key();
  EXPECT_EQ(session.wait_for_file("STATUS.TXT").substr(0, 1), "0");
  if (screens.reveal != nullptr) {
    EXPECT_EQ(session.differences(golden_screen(screens.reveal),
                                  session.wait_for(is_reveal, "the reveal", screens.columns)),
              "");
  }
  return fake;
}

// --- all three screens on a VGA, started at several times of day ----------

struct StartTime {
  uint8_t hour, minute;
};
void PrintTo(const StartTime& c, std::ostream* out) {
  *out << int{c.hour} << ':' << int{c.minute / 10} << int{c.minute % 10};
}

class VgaRun : public testing::TestWithParam<StartTime> {};

TEST_P(VgaRun, ShowsIntroFakeScreenAndRevealThenEndsWithStatusZero) {
  const StartTime start = GetParam();
  EmulatorSetup setup;
  setup.clock = support::LocalTime{2026, 3, 2, start.hour, start.minute, 0};
  setup.autoexec = run_after_clock("", "CLOCK.TXT", "STATUS.TXT");
  setup.autoexec.push_back("HOLD");
  START_OR_SKIP(session, setup);

  const auto intro = session->wait_for(is_intro, "the intro");
  const auto earliest = clock_before_start(*session, "CLOCK.TXT", start.hour, start.minute);
  EXPECT_EQ(session->differences(golden_screen("intro.screen"), intro), "");

  session->key();
  const auto fake = session->wait_for(is_fake_screen, "the fake screen");
  const auto start_clock = find_start_clock(fake, session->font(), earliest, 1);
  EXPECT_TRUE(start_clock.has_value())
      << "no start-up clock just after the DOS clock's reading gives this screen:\n"
      << screen_text(fake);
  if (start_clock) {
    const auto expected = run_in_memory({}, *start_clock).at_waits.at(1);
    EXPECT_EQ(session->differences(expected, fake), "");
    std::printf("DOS clock %02d:%02d:%02d.%02d, start-up at %02d:%02d:%02d.%02d: fake screen\n%s",
                earliest.hour, earliest.minute, earliest.second, earliest.hundredths,
                start_clock->hour, start_clock->minute, start_clock->second,
                start_clock->hundredths, screen_text(fake).substr(11 * 83, 2 * 83).c_str());
  }

  session->key();
  EXPECT_EQ(session->wait_for_file("STATUS.TXT").substr(0, 1), "0");
  const auto end = session->wait_for(is_reveal, "the reveal");
  EXPECT_EQ(session->differences(golden_screen("reveal.screen"), end), "");
  session->key();
  session->wait_for_exit();
}

INSTANTIATE_TEST_SUITE_P(StartTimes, VgaRun,
                         testing::Values(StartTime{15, 5}, StartTime{9, 7}, StartTime{13, 7},
                                         StartTime{0, 7}),
                         [](const testing::TestParamInfo<StartTime>& run) {
                           return "at_" + std::to_string(run.param.hour) + "h" +
                                  std::to_string(run.param.minute);
                         });

// --- the other displays with a palette --------------------------------------

// An EGA with its enhanced colour display, and two displays the emulator
// lacks, stood in for by CARD.COM, which answers the video BIOS's queries as
// such a card would: an EGA with a 200-line colour display, and a VGA with a
// monochrome display in the monochrome text mode. Each run shows what the
// core draws for that display, as the emulator shows its palette values.
struct PaletteDisplay {
  const char* name;
  const char* machine;
  std::vector<std::string> set_up;  // autoexec lines before the run
  console::DisplayFound found;
};
void PrintTo(const PaletteDisplay& c, std::ostream* out) { *out << c.name; }

// The display the core finds on `adapter` with a display of `display_class`.
console::DisplayFound found_on(console::Adapter adapter, console::DisplayClass display_class) {
  console::DisplayFound found;
  found.display_class = display_class;
  found.adapter = adapter;
  return found;
}

// The same with a monochrome display, in the monochrome text mode and its
// cursor.
console::DisplayFound monochrome_on(console::Adapter adapter, console::DisplayClass display_class) {
  console::DisplayFound found = found_on(adapter, display_class);
  found.monochrome = true;
  found.mode.native = 7;
  found.cursor_start = found.cursor_stop = 12;
  return found;
}

// The fake screen's prompt: on a monochrome display the banner's two
// colours are the same grey, so its text does not show.
bool shows_fake_prompt(const support::ScreenImage& s) {
  return row_starts_with(s, 23, "                           Press any key");
}

class PaletteDisplayRun : public testing::TestWithParam<PaletteDisplay> {};

TEST_P(PaletteDisplayRun, ShowsTheScreensTheCoreDrawsForThatDisplay) {
  const PaletteDisplay& display = GetParam();
  const console::DisplayClass shown_as = display.found.display_class;
  EmulatorSetup setup;
  setup.machine = display.machine;
  setup.clock = support::LocalTime{2026, 3, 2, 15, 5, 0};
  setup.autoexec = display.set_up;
  append(setup.autoexec, run_after_clock("", "CLOCK.TXT", "STATUS.TXT"));
  setup.autoexec.push_back("HOLD");
  START_OR_SKIP(session, setup);

  const auto intro = session->wait_for(is_intro, "the intro");
  EXPECT_EQ(session->differences(
                as_shown(run_in_memory(display.found, {}).at_waits.at(0), shown_as), intro),
            "");
  const auto earliest = clock_before_start(*session, "CLOCK.TXT", 15, 5);
  session->key();
  const auto fake = session->wait_for(shows_fake_prompt, "the fake screen");
  const auto start_clock =
      find_start_clock(fake, session->font(), earliest, 1, std::nullopt, display.found);
  ASSERT_TRUE(start_clock.has_value()) << screen_text(fake);
  const ExpectedRun expected = run_in_memory(display.found, *start_clock);
  EXPECT_EQ(session->differences(as_shown(expected.at_waits.at(1), shown_as), fake), "");
  session->key();
  EXPECT_EQ(session->wait_for_file("STATUS.TXT").substr(0, 1), "0");
  EXPECT_EQ(session->differences(as_shown(expected.at_end, shown_as),
                                 session->wait_for(is_reveal, "the reveal")),
            "");
  session->key();
  session->wait_for_exit();
}

INSTANTIATE_TEST_SUITE_P(
    Displays, PaletteDisplayRun,
    testing::Values(
        PaletteDisplay{"EgaWithAnEnhancedDisplay",
                       "ega",
                       {},
                       found_on(console::Adapter::Ega, console::DisplayClass::Colour64)},
        PaletteDisplay{"EgaWithA200LineDisplay",
                       "ega",
                       {"CARD 1"},
                       found_on(console::Adapter::Ega, console::DisplayClass::Colour16)},
        PaletteDisplay{"VgaWithAMonochromeDisplay",
                       "svga_s3",
                       {"CARD 2", "VGA 7 > NUL"},
                       monochrome_on(console::Adapter::Vga, console::DisplayClass::Mono3)}),
    support::CaseName());

// --- keys only the enhanced keyboard functions pass on ---------------------

// F11 and F12 reach the program only through the BIOS's enhanced keyboard
// functions; the older ones drop them, and the wait would go on.
TEST(EnhancedKeys, F11EndsTheFirstWaitAndF12TheSecond) {
  EmulatorSetup setup;
  setup.autoexec = run_recording_status("DIDIDUZE", "STATUS.TXT");
  setup.autoexec.push_back("HOLD");
  START_OR_SKIP(session, setup);

  session->wait_for(is_intro, "the intro");
  session->key("F11");
  session->wait_for(is_fake_screen, "the fake screen after F11");
  session->key("F12");
  EXPECT_EQ(session->wait_for_file("STATUS.TXT").substr(0, 1), "0");
  EXPECT_EQ(session->differences(golden_screen("reveal.screen"),
                                 session->wait_for(is_reveal, "the reveal after F12")),
            "");
  session->key();
  session->wait_for_exit();
}

// --- displays without a palette: the error report ---------------------------

// Where the report's location stands on its row: "XXXX:YYYY" at the end of
// the 61-character line.
const std::regex report_pattern(
    "Illegal function call in module DIDIDUZE at address ([0-9A-F]{4}):([0-9A-F]{4})");

// Copies the location cells of the report on row 2 from `actual` into
// `expected`: the in-memory machine has its own code base and offsets.
support::ScreenImage with_location_of(support::ScreenImage expected,
                                      const support::ScreenImage& actual) {
  for (int column = 53; column <= 61; ++column) {
    expected.at(2, column) = actual.at(2, column);
  }
  return expected;
}

// The instruction that ends just before `offset` in the program's own image,
// as the disassembler shows it: the program runs at the offsets it was
// linked at, so a call there is the call the report names.
std::string instruction_ending_at(uint16_t offset) {
  std::istringstream listing(capture(
      {"objdump", "-d", "-m", "i8086", std::string(QUIBBLETRAP_DOS_BINARY_DIR) + "/DIDIDUZE.elf"}));
  const std::regex instruction(R"(^\s*([0-9a-f]+):\t[0-9a-f ]+\t(.*)$)");
  std::string previous;
  for (std::string line; std::getline(listing, line);) {
    std::smatch parts;
    if (!std::regex_match(line, parts, instruction)) continue;
    if (std::stoul(parts[1].str(), nullptr, 16) == offset) return previous;
    previous = parts[2].str();
  }
  return "no instruction ends there";
}

struct NoPaletteDisplay {
  const char* machine;
  console::DisplayFound found;
};
void PrintTo(const NoPaletteDisplay& c, std::ostream* out) { *out << c.machine; }

class NoPaletteRun : public testing::TestWithParam<NoPaletteDisplay> {};

TEST_P(NoPaletteRun, ReportsTheRefusedPaletteChangeOnScreenAndToARedirectedOutput) {
  EmulatorSetup setup;
  setup.machine = GetParam().machine;
  setup.clock = support::LocalTime{2026, 3, 2, 15, 5, 0};
  setup.autoexec = run_recording_status("DIDIDUZE", "STATUS1.TXT");
  setup.autoexec.push_back("HOLD");
  append(setup.autoexec, run_recording_status("DIDIDUZE > REPORT.TXT", "STATUS2.TXT"));
  setup.autoexec.push_back("HOLD");
  START_OR_SKIP(session, setup);
  const ExpectedRun expected = run_in_memory(GetParam().found, {15, 5, 0, 0});

  EXPECT_EQ(session->differences(expected.at_waits.at(0), session->wait_for(is_intro, "the intro")),
            "");
  session->key();
  const auto prompt = session->wait_for(
      [](const auto& s) { return row_starts_with(s, 4, "Hit any key to return to system"); },
      "the key prompt");
  std::smatch location;
  const std::string report_row = prompt.row_text(2);
  ASSERT_TRUE(std::regex_search(report_row, location, report_pattern)) << screen_text(prompt);
  EXPECT_EQ(session->differences(with_location_of(expected.at_waits.at(1), prompt), prompt), "");
  // The offset is the one just past the refused palette change's call.
  const std::string call =
      instruction_ending_at(static_cast<uint16_t>(std::stoul(location[2].str(), nullptr, 16)));
  EXPECT_TRUE(std::regex_search(call, std::regex("call.*set_palette")))
      << "before " << location[2].str() << ": " << call;

  // Keys typed during the prompt's short pause (0.3 s of the emulator's time)
  // are dropped; this one comes well after it, even on a slow emulator.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  session->key();
  EXPECT_EQ(session->wait_for_file("STATUS1.TXT").substr(0, 1), "0");
  const auto end = session->wait_for(
      [](const auto& s) { return !s.cursor_visible || s.cursor_row == 5; }, "the end screen");
  EXPECT_EQ(session->differences(with_location_of(expected.at_end, end), end), "");

  // Standard output redirected: the report lands in the file and there is
  // no prompt, so the run ends without another key.
  session->key();
  session->wait_for(is_intro, "the intro of the redirected run");
  session->key();
  EXPECT_EQ(session->wait_for_file("STATUS2.TXT").substr(0, 1), "0");
  EXPECT_EQ(session->emulator().read_file("REPORT.TXT"),
            "\r\nIllegal function call in module DIDIDUZE at address " + location[1].str() + ":" +
                location[2].str() + "\r\n");
  session->key();
  session->wait_for_exit();
}

INSTANTIATE_TEST_SUITE_P(
    Displays, NoPaletteRun,
    testing::Values(NoPaletteDisplay{"cga", found_on(console::Adapter::Cga,
                                                     console::DisplayClass::NoPalette)},
                    NoPaletteDisplay{"hercules", monochrome_on(console::Adapter::Hercules,
                                                               console::DisplayClass::NoPalette)}),
    [](const testing::TestParamInfo<NoPaletteDisplay>& run) {
      return std::string(run.param.machine);
    });

// --- the system and the streams ---------------------------------------------

TEST(DosVersion, BelowTwoTenIsRefusedOnScreenAndOnARedirectedOutput) {
  EmulatorSetup setup;
  setup.autoexec = {"ver set 2 0"};
  append(setup.autoexec, run_recording_status("DIDIDUZE", "STATUS1.TXT"));
  append(setup.autoexec, run_recording_status("DIDIDUZE > REFUSAL.TXT", "STATUS2.TXT"));
  setup.autoexec.push_back("HOLD");
  START_OR_SKIP(session, setup);

  EXPECT_EQ(session->wait_for_file("STATUS2.TXT").substr(0, 1), "0");
  EXPECT_EQ(session->emulator().read_file("STATUS1.TXT").substr(0, 1), "0");
  EXPECT_EQ(session->emulator().read_file("REFUSAL.TXT"), "\r\nRequires DOS 2.10 or later\r\n");
  const auto screen = session->look();
  EXPECT_TRUE(shows(screen, "Requires DOS 2.10 or later")) << screen_text(screen);
  EXPECT_FALSE(shows(screen, "Quibbletrap")) << screen_text(screen);
  session->key();
  session->wait_for_exit();
}

// --- the handlers the program installs --------------------------------------

// FAULTS.COM drives the machine's handlers through the faults they must
// survive, one case per run, each case's line in a file of its own.
TEST(Handlers, FaultsElsewhereGoOnAndTheProgramsOwnEndInOrderWithTheVectorsBack) {
  struct Case {
    const char* run;
    const char* file;
    const char* line;
  };
  const Case cases[] = {
      {"1", "OTHER.TXT", "passed on\r\n"},  // a divide error in another segment's code
      {"2", "OWN.TXT", "reported\r\n"},     // one in its own code, the stack elsewhere
      {"4", "TIMER.TXT", "kept\r\n"},       // a resident program's later hook stays
      {"5", "BREAK.TXT", "went on\r\n"},    // a break while it runs
  };
  EmulatorSetup setup;
  setup.autoexec = {"FAULTS 0 > BEFORE.TXT", "FAULTS 3", "FAULTS 0 > AFTER.TXT"};
  for (const Case& c : cases) {
    setup.autoexec.push_back(std::string("FAULTS ") + c.run + " > " + c.file);
  }
  START_OR_SKIP(session, setup);

  const std::string before = session->wait_for_file("BEFORE.TXT");
  EXPECT_EQ(session->wait_for_file("AFTER.TXT"), before)
      << "the divide-error vector after a pure virtual call";
  for (const Case& c : cases) EXPECT_EQ(session->wait_for_file(c.file), c.line) << c.run;
  session->wait_for_exit();
}

// What a whole run gives back and what the machine starts from: the
// divide-error vector after a run; zero-initialised data cleared at start
// though a program before left other bytes there (DIRTY.COM); the
// critical-error handler's answer on each DOS version, "ignore" before
// 3.10, which cannot fail a call, and "fail" from 3.10 on (FAULTS.COM).
TEST(Handlers, ARunGivesBackTheDivideVectorStartsOnClearedDataAndAnswersCriticalErrorsByVersion) {
  struct Version {
    const char* set;  // for "ver set"
    const char* file;
    const char* answer;
  };
  const Version versions[] = {{"2 10", "V210.TXT", "0\r\n"},
                              {"3 0", "V300.TXT", "0\r\n"},
                              {"3 10", "V310.TXT", "3\r\n"},
                              {"4 0", "V400.TXT", "3\r\n"}};
  EmulatorSetup setup;
  setup.files = {{"TWO.TXT", "xy"}};
  setup.autoexec = {"FAULTS 0 > BEFORE.TXT", "DIDIDUZE < TWO.TXT", "FAULTS 0 > AFTER.TXT",
                    "DIRTY 1", "DIRTY > ZEROS.TXT"};
  for (const Version& v : versions) {
    setup.autoexec.push_back(std::string("ver set ") + v.set);
    setup.autoexec.push_back(std::string("FAULTS 6 > ") + v.file);
  }
  setup.autoexec.insert(setup.autoexec.end(), {"ver set 5 0", "HOLD"});
  START_OR_SKIP(session, setup);

  const std::string before = session->wait_for_file("BEFORE.TXT");
  EXPECT_EQ(session->wait_for_file("AFTER.TXT"), before) << "the divide-error vector after a run";
  EXPECT_EQ(session->wait_for_file("ZEROS.TXT"), "cleared\r\n");
  for (const Version& v : versions) EXPECT_EQ(session->wait_for_file(v.file), v.answer) << v.set;
  session->key();
  session->wait_for_exit();
}

// WAITS.COM drives the machine's waits: a poll that may rest halts until
// the next timer tick when no key is buffered, and does not halt when one
// is, even one the keyboard's check missed (the timer masked, so a halt
// would last until the next key); pauses count timer ticks, whatever other
// interrupts come, and last at least as long as asked: 0.3 s is 6 ticks of
// 1/18.2 s (5 would be 0.27 s), and four pauses of 2.55 s are 4 x 47 ticks
// though three keys are typed meanwhile, which stay buffered.
TEST(Waits, RestsHaltOnlyWithoutAKeyAndPausesCountWholeTimerTicks) {
  EmulatorSetup setup;
  setup.autoexec = {"WAITS 1 > REST.TXT", "WAITS 2 > BUFFERED.TXT", "WAITS 3 30 > SHORT.TXT",
                    "WAITS 3 255 4 > LONG.TXT", "HOLD"};
  START_OR_SKIP(session, setup);

  EXPECT_EQ(session->wait_for_file("REST.TXT"), "rested\r\n");
  EXPECT_EQ(session->wait_for_file("BUFFERED.TXT"), "went on\r\n");
  EXPECT_EQ(session->wait_for_file("SHORT.TXT"), "6 ticks, 0 keys\r\n");
  session->wait_for_file("P255.TXT");
  for (int i = 0; i < 3; ++i) session->key();
  EXPECT_EQ(session->wait_for_file("LONG.TXT"), "188 ticks, 3 keys\r\n");
  session->key();
  session->wait_for_exit();
}

// --- keys sent while the emulator is busy -----------------------------------

// On a loaded machine the emulator may not read its window's events for a
// while, and the keys sent meanwhile wait there together; each must still
// arrive as a key of its own.
TEST(KeysWhileBusy, EachKeySentWhileTheEmulatorIsStoppedArrives) {
  EmulatorSetup setup;
  setup.autoexec = {"echo 0>ZERO.TXT", "HOLD", "echo 1>ONE.TXT", "HOLD", "echo 2>TWO.TXT", "HOLD"};
  START_OR_SKIP(session, setup);
  // The key that ends the glyph sheet has gone by.
  session->wait_for_file("ZERO.TXT");
  session->emulator().stall(true);
  session->key();
  session->key();
  session->emulator().stall(false);
  EXPECT_EQ(session->wait_for_file("TWO.TXT").substr(0, 1), "2");
  session->key();
  session->wait_for_exit();
}

// --- waiting under a multitasker --------------------------------------------

TEST(Multitasker, TheWaitsGiveUpTheTimeSliceAndAKeyStillEndsThem) {
  EmulatorSetup setup;
  setup.autoexec = {"TASKER"};
  append(setup.autoexec, run_recording_status("DIDIDUZE", "STATUS.TXT"));
  setup.autoexec.insert(setup.autoexec.end(), {"TASKER 1 > RELEASES.TXT", "HOLD"});
  START_OR_SKIP(session, setup);

  play_through(*session);
  // Each wait lasted a second or more: many releases, one at least per tick.
  const std::string releases = session->wait_for_file("RELEASES.TXT");
  EXPECT_GE(std::stoi(releases), 10) << releases;
  session->key();
  session->wait_for_exit();
}

// --- the display given back as it was found ---------------------------------

// The autoexec lines of a whole run between two readings of the display by
// VGA.COM: `set_up` (its arguments) before, into FOUND.TXT, and after, into
// AFTER.TXT; then a line of DOS text and a key wait.
std::vector<std::string> run_between_display_readings(const std::string& set_up) {
  std::vector<std::string> lines = {"VGA " + set_up + " > FOUND.TXT"};
  append(lines, run_recording_status("DIDIDUZE", "STATUS.TXT"));
  lines.insert(lines.end(), {"VGA > AFTER.TXT", "echo Readable", "HOLD"});
  return lines;
}

// The first line of VGA.COM's report: the mode and the palette registers.
std::string mode_and_registers(const std::string& report) {
  return report.substr(0, report.find('\n') + 1);
}

TEST(FoundDisplay, AVgaPaletteAndColourTableOfTheUsersOwnLeaveTheRunAsEverAndComeBackAtTheEnd) {
  EmulatorSetup setup;
  // Mode 3 again, then light blue for colour 1, a green for 7 and a border;
  // in the colour table, red where the fake screen's blue is picked and
  // magenta where the intro's light grey is.
  setup.autoexec = run_between_display_readings(
      "3 00 09 02 03 04 05 14 2A 38 39 3A 3B 3C 3D 3E 3F 05 01 3F 00 00 07 3F 00 3F");
  START_OR_SKIP(session, setup);

  // The intro as its fixture: the run has the default palette and colours.
  const auto fake = play_through(*session, without_reveal);
  EXPECT_EQ(fake.at(1, 1).background, 1) << "a blue fake screen";
  const std::string found = session->wait_for_file("FOUND.TXT");
  EXPECT_EQ(mode_and_registers(found), "03 00 09 02 03 04 05 14 2A 38 39 3A 3B 3C 3D 3E 3F 05\r\n");
  EXPECT_EQ(found.substr(found.find('\n') + 1, 3 * 2 * 2), "0000003F0000") << "entry 1 red";
  EXPECT_EQ(session->wait_for_file("AFTER.TXT"), found);
  session->key();
  session->wait_for_exit();
}

// A text mode found at start that the run leaves, for its width or for
// having no colour: VGA.COM's mode, and the fixtures of the intro drawn in it
// and of the reveal, drawn in it again.
struct TextModeFound {
  const char* name;
  const char* mode;
  int columns;
  const char* intro;
  const char* reveal;
};
void PrintTo(const TextModeFound& c, std::ostream* out) { *out << c.name; }

class TextModeFoundRun : public testing::TestWithParam<TextModeFound> {};

TEST_P(TextModeFoundRun, TheFakeScreenIsBlueAndTheRevealIsDrawnInTheModeFoundAndStays) {
  const TextModeFound& found_mode = GetParam();
  EmulatorSetup setup;
  setup.autoexec = {"VGA " + std::string(found_mode.mode) + " > FOUND.TXT"};
  append(setup.autoexec, run_recording_status("DIDIDUZE", "STATUS.TXT"));
  setup.autoexec.insert(setup.autoexec.end(), {"VGA > AFTER.TXT", "HOLD"});
  START_OR_SKIP(session, setup);

  const auto fake =
      play_through(*session, {found_mode.intro, found_mode.reveal, found_mode.columns});
  EXPECT_EQ(fake.at(1, 1).background, 1) << "a blue fake screen, in a colour mode";
  const std::string found = session->wait_for_file("FOUND.TXT");
  EXPECT_EQ(mode_and_registers(found).substr(0, 2), "0" + std::string(found_mode.mode));
  EXPECT_EQ(session->wait_for_file("AFTER.TXT"), found) << "the mode, palette and colours again";
  session->key();
  session->wait_for_exit();
}

INSTANTIATE_TEST_SUITE_P(Modes, TextModeFoundRun,
                         testing::Values(TextModeFound{"FortyColumns", "1", 40, "intro-40.screen",
                                                       "reveal-40.screen"},
                                         TextModeFound{"MonochromeOnAColourVga", "7", 80,
                                                       "intro.screen", "reveal.screen"}),
                         support::CaseName());

// --- text modes the console does not offer, and the cursor found ----------

// MODES.COM's report: the display as each mode set of the run left it and
// as it is now, the cursor, and the text of the page shown.
struct ModesReport {
  std::string states;
  std::string cursor;
  std::vector<std::string> rows;
};

ModesReport read_modes_report(const std::string& text) {
  ModesReport report;
  std::istringstream lines(text);
  std::string line;
  const auto next = [&] {
    if (!std::getline(lines, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  };
  if (next()) report.states = line;
  if (next()) report.cursor = line;
  while (next()) report.rows.push_back(line);
  return report;
}

// A golden screen's rows without their trailing blanks.
std::vector<std::string> trimmed_rows(const support::ScreenImage& screen, int rows) {
  std::vector<std::string> text;
  for (int row = 1; row <= rows; ++row) {
    std::string line = row <= screen.rows ? screen.row_text(row) : "";
    line.erase(line.find_last_not_of(' ') + 1);
    text.push_back(line);
  }
  return text;
}

// A start in 28 rows of the 8x14 font, as a person meets it: the intro and
// the fake screen in 80x25, then the reveal in those 28 rows again, where it
// stays. Then, each run through to the reveal by two bytes of redirected
// input: 28 rows at 40 columns; 50 rows at 40 columns, whose fake screen has
// 80 columns and the 8x8 font still; 40 columns in 350 scan lines, whose
// fake screen has the 400 lines of the console's 80x25 and whose reveal has
// the 350 again; the four-colour graphics mode and its grey variant, whose
// intro is in 40-column text with colour and without; a hidden cursor on
// page 1, which the run draws on and gives back as the standard cursor,
// shown; the card's own 132-column text modes (25 rows, 43, and 25 rows with
// the 8x8 font loaded: 50), whose reveal is drawn in them again, with the
// cursor below it for the prompt; and the card's own 640x480 graphics mode,
// set again at the end.
TEST(TextModesFound, EachRunGivesBackTheModeWithItsFontAndTheRevealAndCursorStay) {
  struct Case {
    const char* set_up;  // MODES.COM's arguments before the run
    const char* report;
    const char* states;  // the display as each mode set left it, then at the end
    const char* reveal;  // the fixture of the reveal, or none where it is not text
    int rows;
    const char* cursor;  // the cursor at the end, or none where it does not matter
  };
  const Case cases[] = {
      {"3 14", "TALL.TXT", "03:80x28/14 03:80x25/16 03:80x28/14", "reveal.screen", 28, nullptr},
      {"1 14", "TALL40.TXT", "01:40x28/14 01:40x25/16 03:80x25/16 01:40x28/14", "reveal-40.screen",
       28, nullptr},
      {"1 8", "FIFTY.TXT", "01:40x50/08 03:80x50/08 01:40x50/08", "reveal-40.screen", 50, nullptr},
      {"101", "LINES350.TXT", "01:40x25/14 03:80x25/16 01:40x25/14", "reveal-40.screen", 25,
       nullptr},
      {"4", "COLOUR.TXT", "04:40x25/08 01:40x25/16 03:80x25/16 04:40x25/08", nullptr, 0, nullptr},
      {"5", "GREY.TXT", "05:40x25/08 00:40x25/16 01:40x25/16 03:80x25/16 05:40x25/08", nullptr, 0,
       nullptr},
      {"3 16 2000 1", "CURSOR.TXT", "03:80x25/16", "reveal.screen", 25,
       "page 1 cursor 05,00 shape 0707"},
      {"55", "WIDE.TXT", "55:132x25/16 03:80x25/16 55:132x25/16", "reveal.screen", 25,
       "page 0 cursor 05,00 shape 0607"},
      {"54", "WIDE43.TXT", "54:132x43/16 03:80x25/16 54:132x43/16", "reveal.screen", 43, nullptr},
      {"55 8", "WIDE50.TXT", "55:132x50/08 03:80x25/16 55:132x50/08", "reveal.screen", 50, nullptr},
      {"69", "SVGA.TXT", "69:80x30/16 02:80x25/16 03:80x25/16 69:80x30/16", nullptr, 0, nullptr},
  };
  EmulatorSetup setup;
  setup.files = {{"TWO.TXT", "xy"}};
  for (const Case& c : cases) {
    setup.autoexec.push_back(std::string("MODES ") + c.set_up);
    if (c.report == cases[0].report) {
      append(setup.autoexec, run_recording_status("DIDIDUZE", "STATUS.TXT"));
    } else {
      setup.autoexec.push_back("DIDIDUZE < TWO.TXT");
    }
    setup.autoexec.push_back(std::string("MODES > ") + c.report);
  }
  setup.autoexec.push_back("HOLD");
  START_OR_SKIP(session, setup);

  // The later runs go on at once: each report holds its own reveal.
  play_through(*session, without_reveal);
  for (const Case& c : cases) {
    const ModesReport report = read_modes_report(session->wait_for_file(c.report));
    EXPECT_EQ(report.states, c.states) << c.set_up;
    if (c.reveal != nullptr) {
      EXPECT_EQ(report.rows, trimmed_rows(golden_screen(c.reveal), c.rows)) << c.set_up;
    }
    if (c.cursor != nullptr) {
      EXPECT_EQ(report.cursor, c.cursor) << c.set_up;
    }
  }
  session->key();
  session->wait_for_exit();
}

// --- a machine short of memory ---------------------------------------------

// DOS's own memory report after the run: it walks every memory block, so it
// ends only while their headers are whole.
bool memory_report_whole(const std::string& report) {
  return report.find("free conventional memory") != std::string::npos;
}

TEST(ShortOfMemory, TooSmallABlockIsRefusedBeforeAnythingIsWritten) {
  EmulatorSetup setup;
  // About 12 KB free: room for the packed program, not for its unpacking.
  setup.autoexec = {"LEAVE 12"};
  append(setup.autoexec, run_recording_status("DIDIDUZE > REFUSAL.TXT", "STATUS.TXT"));
  setup.autoexec.push_back("mem > MEM.TXT");
  setup.autoexec.push_back("HOLD");
  START_OR_SKIP(session, setup);

  EXPECT_EQ(session->wait_for_file("STATUS.TXT").substr(0, 1), "0");
  EXPECT_EQ(session->emulator().read_file("REFUSAL.TXT"), "\r\nNot enough memory\r\n");
  const std::string report = session->wait_for_file("MEM.TXT");
  EXPECT_TRUE(memory_report_whole(report)) << report;
  session->key();
  session->wait_for_exit();
}

TEST(ShortOfMemory, ABlockSmallerThanASegmentThatHoldsTheProgramRunsIt) {
  EmulatorSetup setup;
  setup.clock = support::LocalTime{2026, 3, 2, 15, 5, 0};
  // About 30 KB free: the program, its stack at the block's top, the unpacking.
  setup.autoexec = {"LEAVE 32"};
  append(setup.autoexec, run_recording_status("DIDIDUZE", "STATUS.TXT"));
  setup.autoexec.push_back("mem > MEM.TXT");
  setup.autoexec.push_back("HOLD");
  START_OR_SKIP(session, setup);

  play_through(*session);
  const std::string report = session->wait_for_file("MEM.TXT");
  EXPECT_TRUE(memory_report_whole(report)) << report;
  session->key();
  session->wait_for_exit();
}

// --- the README's figures ---------------------------------------------------

// The number of KB that the README's DOS section gives in `pattern`, whose
// one group is the number; the test fails where it is not there.
int readme_kilobytes(const std::string& pattern) {
  const std::string readme = support::read_file(QUIBBLETRAP_README);
  const size_t section = readme.find("### DOS");
  const std::string dos = readme.substr(section, readme.find("\n### ", section + 1) - section);
  std::smatch figure;
  // The figures may be wrapped across lines.
  const std::string flat = std::regex_replace(dos, std::regex("\\s+"), " ");
  if (section == std::string::npos || !std::regex_search(flat, figure, std::regex(pattern))) {
    ADD_FAILURE() << "the README's DOS section gives no figure for " << pattern;
    return 0;
  }
  return std::stoi(figure[1].str());
}

TEST(ReadmeFigures, TheComIsUnderTheSizeTheReadmeGives) {
  const int limit = readme_kilobytes("The file is under (\\d+) KB");
  const auto size = std::filesystem::file_size(com_dir() + "/DIDIDUZE.COM");
  EXPECT_LT(size, static_cast<uintmax_t>(limit) * 1024) << "DIDIDUZE.COM, against the README";
}

// The README's "about N KB of free memory": a block of N + 1 KB less the
// environment runs the program, one of N - 1 KB less it is refused, so the
// smallest block that runs lies within about a KB of N. BLOCKSIZ.COM, run
// just before in the same memory, tells the block that DOS gives.
TEST(ReadmeFigures, TheSmallestBlockThatRunsIsTheFreeMemoryTheReadmeGives) {
  const int about = readme_kilobytes("about (\\d+) KB of free memory");
  ASSERT_GT(about, 1);
  EmulatorSetup setup;
  setup.files = {{"EMPTY.TXT", ""}};
  for (const int leave : {about + 1, about - 1}) {
    const std::string n = std::to_string(leave);
    setup.autoexec.insert(setup.autoexec.end(), {"LEAVE " + n, "BLOCKSIZ > BLOCK" + n + ".TXT",
                                                 "DIDIDUZE < EMPTY.TXT > RUN" + n + ".TXT",
                                                 "echo done>DONE" + n + ".TXT"});
  }
  setup.autoexec.push_back("HOLD");
  START_OR_SKIP(session, setup);

  for (const int leave : {about + 1, about - 1}) {
    const std::string n = std::to_string(leave);
    session->wait_for_file("DONE" + n + ".TXT");
    const int block = std::stoi(session->emulator().read_file("BLOCK" + n + ".TXT"));
    const std::string output = session->emulator().read_file("RUN" + n + ".TXT");
    std::printf("a block of %d bytes: %s\n", block, output.empty() ? "runs" : "refused");
    if (leave > about) {
      EXPECT_LE(block, leave * 1024);
      EXPECT_EQ(output, "") << "a block of " << block << " bytes runs the program";
    } else {
      EXPECT_GE(block, (leave - 1) * 1024);
      EXPECT_EQ(output, "\r\nNot enough memory\r\n") << "a block of " << block << " bytes";
    }
  }
  session->key();
  session->wait_for_exit();
}

TEST(RedirectedInput, OneByteEndsAtTheSecondWaitAndTwoBytesReachTheReveal) {
  EmulatorSetup setup;
  setup.clock = support::LocalTime{2026, 3, 2, 15, 5, 0};
  setup.files = {{"ONE.TXT", "x"}, {"TWO.TXT", "xy"}};
  setup.autoexec = run_after_clock(" < ONE.TXT", "CLOCK.TXT", "STATUS1.TXT");
  setup.autoexec.push_back("HOLD");
  append(setup.autoexec, run_recording_status("DIDIDUZE < TWO.TXT", "STATUS2.TXT"));
  setup.autoexec.push_back("HOLD");
  START_OR_SKIP(session, setup);

  // One byte: the fake screen stays, in the default palette, and no reveal.
  EXPECT_EQ(session->wait_for_file("STATUS1.TXT").substr(0, 1), "0");
  const auto after_one = session->wait_for(is_fake_screen, "the fake screen");
  const auto earliest = clock_before_start(*session, "CLOCK.TXT", 15, 5);
  EXPECT_TRUE(find_start_clock(after_one, session->font(), earliest, -1, "x").has_value())
      << screen_text(after_one);
  EXPECT_FALSE(is_reveal(after_one));

  session->key();
  EXPECT_EQ(session->wait_for_file("STATUS2.TXT").substr(0, 1), "0");
  EXPECT_EQ(session->differences(golden_screen("reveal.screen"),
                                 session->wait_for(is_reveal, "the reveal")),
            "");
  session->key();
  session->wait_for_exit();
}

}  // namespace
}  // namespace dos_test
