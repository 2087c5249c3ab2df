// quibbletrap.exe under wine: Xvfb for the screen, xdotool for the keys, the
// screens read back from screenshots and compared with the core's golden
// fixtures cell for cell, colours included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <thread>

#include "prank/prank.hpp"
#include "tests/prank/golden_cases.hpp"
#include "tests/support/case_name.hpp"
#include "tests/support/memory_machine.hpp"
#include "tests/support/screen_image.hpp"
#include "tests/windows/pe_file.hpp"
#include "tests/windows/wine_screen.hpp"
#include "tests/windows/wine_session.hpp"

namespace windows_test {
namespace {

using std::chrono::seconds;

support::ScreenImage golden_screen(const std::string& name) {
  return support::load_golden(support::golden_dir() + "/" + name).image;
}

bool is_intro(const support::ScreenImage& s) { return row_starts_with(s, 1, "Quibbletrap"); }

// Starts a session or skips the test when a tool is missing. `session`
// names the variable it declares, so it takes no parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define START_OR_SKIP(session, setup)                \
  std::string why_not;                               \
  auto session = WineSession::start(setup, why_not); \
  if (!session) GTEST_SKIP() << "wine cannot run here: " << why_not
// NOLINTEND(bugprone-macro-parentheses)

Geometry whole_screen(const WineSession& session) {
  return {0, 0, session.screen_width(), session.screen_height()};
}

// A run whose wall clock stands at 08:00, the time of the fake screen in
// fake-v0.screen.
WineSetup at_eight() {
  WineSetup setup;
  setup.clock = console::ClockReading{8, 0, 0, 0};
  return setup;
}

// The fake screen `fixture`, once the window has come to cover `covered`;
// a fatal failure where it does not come there.
void expect_fake_screen(const WineSession& session, const Geometry& covered,
                        const std::string& fixture = "fake-v0.screen") {
  ASSERT_TRUE(session.wait_for_window(covered)) << "the window must cover the screen";
  EXPECT_EQ(differences_once_shown(session, golden_screen(fixture)), "");
}

// The reveal, once the window is back at `windowed`; a fatal failure where
// it does not come back.
void expect_reveal(const WineSession& session, const std::optional<Geometry>& windowed) {
  ASSERT_TRUE(session.wait_for_window(windowed)) << "the end must leave fullscreen";
  EXPECT_EQ(differences_once_shown(session, golden_screen("reveal.screen")), "");
}

// Once the reveal has been seen, the time after which a key closes it: a
// key before then is passed over. Longer than the program's hold, which
// began no later than the reveal was seen.
void wait_out_the_reveals_hold() { std::this_thread::sleep_for(std::chrono::milliseconds(1600)); }

// Two monitors of different sizes side by side, as wine sees them.
const std::vector<MonitorSize> two_monitors = {{1920, 1080}, {1280, 1024}};

// The program's own name, and the neutral one of the fake screen.
const std::string own_title = "Quibbletrap";
const std::string fake_screen_title = "Windows";

// --- every golden case: intro, fake screen, reveal -----------------------------

class GoldenRun : public testing::TestWithParam<support::FakeScreenCase> {};

TEST_P(GoldenRun, ShowsTheThreeScreensThenClosesWithStatusZero) {
  const support::FakeScreenCase& c = GetParam();
  WineSetup setup;
  setup.clock = c.clock;
  START_OR_SKIP(session, setup);
  const auto windowed = session->window();
  ASSERT_TRUE(windowed.has_value());

  EXPECT_EQ(differences_once_shown(*session, golden_screen("intro.screen")), "");
  EXPECT_EQ(session->title(), own_title);
  session->key("space");
  ASSERT_NO_FATAL_FAILURE(expect_fake_screen(*session, whole_screen(*session), c.fixture))
      << "the prankster's key";
  EXPECT_EQ(session->title(), fake_screen_title) << "the taskbar and Alt+Tab would name the joke";
  session->key("Return");
  ASSERT_NO_FATAL_FAILURE(expect_reveal(*session, windowed));
  EXPECT_EQ(session->title(), own_title);
  wait_out_the_reveals_hold();
  session->key("x");
  EXPECT_EQ(session->wait_for_exit(seconds(30)), 0);
  EXPECT_FALSE(session->window().has_value());
  EXPECT_EQ(session->output(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenRun, testing::ValuesIn(support::load_fake_screen_cases()),
                         [](const testing::TestParamInfo<support::FakeScreenCase>& run) {
                           return support::case_name(run.param);
                         });

// --- the window on screens of other sizes -------------------------------------

struct ScreenSize {
  int width, height;
  int windowed_scale;  // the ordinary window's client area is 720x540 times this
};
void PrintTo(const ScreenSize& s, std::ostream* out) { *out << s.width << 'x' << s.height; }
std::string size_name(const testing::TestParamInfo<ScreenSize>& run) {
  return std::to_string(run.param.width) + "x" + std::to_string(run.param.height);
}

// A run at 08:00 on one screen of `size`.
WineSetup at_eight_on(const ScreenSize& size) {
  WineSetup setup = at_eight();
  setup.screen_width = size.width;
  setup.screen_height = size.height;
  return setup;
}

class ScreenSizes : public testing::TestWithParam<ScreenSize> {};

// The ordinary window at the largest whole scale that fits, centred; then
// the fake screen over the whole display, the frame at 4:3 as high as the
// display, and everything around it blue with it.
TEST_P(ScreenSizes, WindowCentredThenTheWholeDisplayBlue) {
  const ScreenSize size = GetParam();
  START_OR_SKIP(session, at_eight_on(size));
  const auto windowed = session->window();
  ASSERT_TRUE(windowed.has_value());
  EXPECT_EQ(windowed->width, 720 * size.windowed_scale);
  EXPECT_EQ(windowed->height, 540 * size.windowed_scale);
  // Centred: the window's border may make it off by that border's size.
  EXPECT_LE(std::abs(2 * windowed->x + windowed->width - size.width), 2 * 16);
  EXPECT_LE(std::abs(2 * windowed->y + windowed->height - size.height), 2 * 40);
  wait_for_screen(*session, is_intro, "the intro");
  EXPECT_TRUE(margin_is(session->screenshot(), frame_area(*windowed), 0x000000));

  session->key("space");
  ASSERT_NO_FATAL_FAILURE(expect_fake_screen(*session, whole_screen(*session)));
  const pixels::FrameRect frame = frame_area(whole_screen(*session));
  EXPECT_EQ(frame.height, size.height);
  EXPECT_EQ(frame.width, (size.height * 4 + 1) / 3);
  const Screenshot shot = session->screenshot();
  const uint32_t blue = 0x0000AA;
  EXPECT_EQ(shot.at(frame.x, frame.y), blue);  // a blank cell of the fake screen
  EXPECT_TRUE(margin_is(shot, frame, blue));
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenSizes,
                         testing::Values(ScreenSize{1366, 768, 1}, ScreenSize{1920, 1080, 1},
                                         ScreenSize{2560, 1440, 2}),
                         size_name);

// The three screens of a run at `clock` as the in-memory machine draws
// them, with the window's cursor shape.
struct RunScreens {
  pc::TextScreen intro, fake_screen, reveal;
};
RunScreens screens_in_memory(console::ClockReading clock = {8, 0, 0, 0}) {
  console::DisplayFound found;
  found.cursor_start = 6;
  found.cursor_stop = 7;
  support::MemoryMachine machine(found);
  machine.clock = clock;
  std::vector<pc::TextScreen> waits;
  machine.on_poll = [&waits](support::MemoryMachine& m, int) {
    if (!m.keys.empty()) return;
    waits.push_back(m.screen());  // a wait begins
    m.keys.push_back({' ', 0x39});
  };
  machine.run(prank::run_prank);
  if (waits.size() != 2) throw std::runtime_error("the run did not wait twice");
  return {waits[0], waits[1], machine.screen()};
}

// Displays too small for the ordinary window at 720x540: the whole window,
// title bar included, inside the display, the largest 4:3 client area that
// fits, and the frame reduced smoothly in it; the fake screen reduced
// across its 640x480.
class SmallScreens : public testing::TestWithParam<ScreenSize> {};

TEST_P(SmallScreens, TheWindowFitsWithItsTitleBarAndEveryScreenShowsWhole) {
  const ScreenSize size = GetParam();
  START_OR_SKIP(session, at_eight_on(size));
  const RunScreens expected = screens_in_memory();
  const auto windowed = session->window();
  ASSERT_TRUE(windowed.has_value());
  // The client area as an X window; the title bar and border around it, 39
  // and 16 pixels in all under wine, must fit on the display too.
  EXPECT_EQ(windowed->width * 3, windowed->height * 4) << "not 4:3";
  EXPECT_GE(windowed->y, 23) << "the title bar must be on the display";
  EXPECT_GE(windowed->x, 1);
  EXPECT_LE(windowed->x + windowed->width, size.width - 1);
  EXPECT_LE(windowed->y + windowed->height, size.height - 1);
  EXPECT_GE(windowed->height, size.height - 40) << "the window must be as large as fits";
  EXPECT_EQ(pixel_differences_once_shown(*session, expected.intro), "");
  session->key("space");
  ASSERT_TRUE(session->wait_for_window(whole_screen(*session)));
  EXPECT_EQ(pixel_differences_once_shown(*session, expected.fake_screen), "");
  session->key("Return");
  ASSERT_TRUE(session->wait_for_window(windowed));
  EXPECT_EQ(pixel_differences_once_shown(*session, expected.reveal), "");
}

INSTANTIATE_TEST_SUITE_P(Screens, SmallScreens,
                         testing::Values(ScreenSize{800, 480, 0}, ScreenSize{640, 480, 0}),
                         size_name);

// The clock's hundredths reach the program whole: a time whose hundredths
// are no multiple of ten gives the fake screen the in-memory machine draws
// at that time.
TEST(Clock, EveryHundredthReachesTheFakeScreen) {
  WineSetup setup;
  setup.clock = console::ClockReading{8, 0, 3, 37};
  START_OR_SKIP(session, setup);
  const RunScreens expected = screens_in_memory(*setup.clock);
  ASSERT_NE(support::image_of(expected.fake_screen).cells,
            support::image_of(screens_in_memory({8, 0, 3, 30}).fake_screen).cells)
      << "the hundredths must show on the fake screen for this test to see them";
  wait_for_screen(*session, is_intro, "the intro");
  session->key("space");
  ASSERT_TRUE(session->wait_for_window(whole_screen(*session)));
  EXPECT_EQ(differences_once_shown(*session, support::image_of(expected.fake_screen)), "");
}

// --- keys ---------------------------------------------------------------------

struct KeyPair {
  const char* name;
  const char* ends_intro;
  const char* ends_fake_screen;
  bool queued_together = false;  // each typed while the program is stopped
  const char* keyboard_layout = "";
};
void PrintTo(const KeyPair& k, std::ostream* out) {
  *out << k.ends_intro << " then " << k.ends_fake_screen;
}

class Keys : public testing::TestWithParam<KeyPair> {};

void type(const WineSession& session, const char* keys, bool queued_together) {
  if (queued_together) {
    session.keys_while_stopped({keys});
  } else {
    session.key(keys);
  }
}

// System keys reach the prank as keys: Alt+F4 does not close the window,
// F10 and Alt+Space open no menu, and the extended keys count too. A chord
// whose keys wait in the queue together counts as one key press, and so
// does a character typed with AltGr.
TEST_P(Keys, EndTheWaitsAsOrdinaryKeys) {
  WineSetup setup = at_eight();
  setup.keyboard_layout = GetParam().keyboard_layout;
  START_OR_SKIP(session, setup);
  const auto windowed = session->window();
  wait_for_screen(*session, is_intro, "the intro");
  type(*session, GetParam().ends_intro, GetParam().queued_together);
  ASSERT_NO_FATAL_FAILURE(expect_fake_screen(*session, whole_screen(*session)))
      << (session->window() ? "the window stayed as it was" : "the window has gone") << "\n"
      << session->log();
  type(*session, GetParam().ends_fake_screen, GetParam().queued_together);
  ASSERT_NO_FATAL_FAILURE(expect_reveal(*session, windowed));
  wait_out_the_reveals_hold();
  session->key("alt+F4");
  EXPECT_EQ(session->wait_for_exit(seconds(30)), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, Keys,
    testing::Values(KeyPair{"alt_f4_then_f10", "alt+F4", "F10"},
                    KeyPair{"alt_space_then_up", "alt+space", "Up"},
                    KeyPair{"ctrl_c_then_keypad_enter", "ctrl+c", "KP_Enter"},
                    KeyPair{"alt_f4_then_alt_x_queued_together", "alt+F4", "alt+x", true},
                    KeyPair{"alt_space_then_alt_f4_queued_together", "alt+space", "alt+F4", true},
                    KeyPair{"german_alt_gr_7_then_alt_gr_plus", "ISO_Level3_Shift+7",
                            "ISO_Level3_Shift+plus", false, "de"}),
    support::CaseName());

// A modifier alone is no key press at all; Alt+; and Alt+Esc are, but the
// program passes over them, so they neither end the intro nor take the
// display.
TEST(Keys, KeysThatThePrankPassesOverEndNoWait) {
  WineSetup setup = at_eight();
  START_OR_SKIP(session, setup);
  const auto windowed = session->window();
  wait_for_screen(*session, is_intro, "the intro");
  for (const char* key :
       {"Shift_L", "Control_L", "Alt_L", "Shift_R", "Control_R", "alt+semicolon", "alt+Escape"}) {
    session->key(key);
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_EQ(session->window(), windowed) << session->log();
  EXPECT_EQ(differences_once_shown(*session, golden_screen("intro.screen")), "");
  session->key("a");
  EXPECT_TRUE(session->wait_for_window(whole_screen(*session)));
}

// The victim's key, held down, repeats after the reveal: the repeats leave
// the reveal on the screen, and only a new key closes it.
TEST(Keys, AKeyHeldFromTheRunRepeatsWithoutClosingTheReveal) {
  WineSetup setup = at_eight();
  START_OR_SKIP(session, setup);
  const auto windowed = session->window();
  wait_for_screen(*session, is_intro, "the intro");
  session->key("space");
  ASSERT_NO_FATAL_FAILURE(expect_fake_screen(*session, whole_screen(*session)));
  session->hold_key("x", std::chrono::milliseconds(2000));
  ASSERT_NO_FATAL_FAILURE(expect_reveal(*session, windowed));
  wait_out_the_reveals_hold();
  session->key("y");
  EXPECT_EQ(session->wait_for_exit(seconds(30)), 0);
}

// A victim who presses a key twice, or several at once, still sees the
// reveal: the keys typed with the one that ends the fake screen leave it
// up, and only a key well after it closes the window. The program times
// each key by when it was typed, so a key 250 ms after the last stays
// within the hold however slow the machine is. The hold starts when the
// reveal shows, not when the covers of other monitors have gone, which
// can hold the program up for two seconds.
struct RevealKeys {
  const char* name;
  std::vector<std::string> keys;  // the first ends the fake screen
  bool queued_together;           // else 250 ms apart
  std::vector<MonitorSize> monitors;
};
void PrintTo(const RevealKeys& k, std::ostream* out) { *out << k.name; }

class Reveal : public testing::TestWithParam<RevealKeys> {};

TEST_P(Reveal, StaysUpForTheKeysTypedWithTheOneThatEndsTheFakeScreen) {
  WineSetup setup = at_eight();
  setup.monitors = GetParam().monitors;
  START_OR_SKIP(session, setup);
  const auto windowed = session->window();
  ASSERT_TRUE(windowed.has_value());
  wait_for_screen(*session, is_intro, "the intro");
  session->key("space");
  ASSERT_NO_FATAL_FAILURE(expect_fake_screen(
      *session, setup.monitors.empty() ? whole_screen(*session) : Geometry{0, 0, 1920, 1080}));
  if (GetParam().queued_together) {
    session->keys_while_stopped(GetParam().keys);
  } else {
    session->keys(GetParam().keys, std::chrono::milliseconds(250));
  }
  ASSERT_NO_FATAL_FAILURE(expect_reveal(*session, windowed)) << "the reveal closed at once";
  wait_out_the_reveals_hold();
  EXPECT_EQ(session->window(), windowed) << "a key typed with the last one closed the reveal";
  session->click(1);
  EXPECT_EQ(session->wait_for_exit(seconds(30)), 0) << "a click after the hold must close it";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Reveal,
    testing::Values(RevealKeys{"pressed_twice", {"Escape", "Escape"}, false, {}},
                    RevealKeys{
                        "queued_together", {"Escape", "Escape", "space", "Return"}, true, {}},
                    RevealKeys{"one_key_on_two_monitors", {"Escape"}, false, two_monitors}),
    support::CaseName());

// --- the mouse and other programs -----------------------------------------------

// A press of any mouse button on the screen is a key press, in both waits
// and at the end; a bumped mouse that only moves ends nothing.
TEST(Mouse, APressEndsEachWaitAndAMoveNothing) {
  WineSetup setup = at_eight();
  START_OR_SKIP(session, setup);
  const auto windowed = session->window();
  wait_for_screen(*session, is_intro, "the intro");
  session->move_pointer_across();
  std::this_thread::sleep_for(seconds(1));
  EXPECT_EQ(session->window(), windowed);
  session->click(1);
  ASSERT_NO_FATAL_FAILURE(expect_fake_screen(*session, whole_screen(*session)));
  session->move_pointer_across();
  std::this_thread::sleep_for(seconds(1));
  EXPECT_EQ(differences_once_shown(*session, golden_screen("fake-v0.screen")), "");
  session->click(3);
  ASSERT_NO_FATAL_FAILURE(expect_reveal(*session, windowed));
  wait_out_the_reveals_hold();
  session->click(2);
  EXPECT_EQ(session->wait_for_exit(seconds(30)), 0);
}

// --- standard input from a file ----------------------------------------------

struct Input {
  std::string bytes;
  bool through_pipe = false;  // else from a file
};
void PrintTo(const Input& i, std::ostream* out) {
  *out << '"' << i.bytes << '"' << (i.through_pipe ? " through a pipe" : "");
}

class RedirectedInput : public testing::TestWithParam<Input> {};

// What the in-memory machine shows at the end of a run at 08:00 with the
// window's cursor shape, standard input holding `input`.
support::ScreenImage end_screen_in_memory(const std::string& input) {
  console::DisplayFound found;
  found.cursor_start = 6;
  found.cursor_stop = 7;
  support::MemoryMachine machine(found);
  machine.clock = {8, 0, 0, 0};
  machine.stdin_bytes = input;
  machine.on_poll = [](support::MemoryMachine& m, int) {
    if (m.keys.empty()) m.keys.push_back({' ', 0x39});
  };
  machine.run(prank::run_prank);
  return machine.image();
}

// One byte ends each wait and the end of the input ends the run; the last
// screen stays in the window until a key closes it.
TEST_P(RedirectedInput, OneByteEndsEachWaitAndTheEndOfInputEndsTheRun) {
  WineSetup setup = at_eight();
  setup.stdin_bytes = GetParam().bytes;
  setup.stdin_through_pipe = GetParam().through_pipe;
  START_OR_SKIP(session, setup);
  const auto expected = end_screen_in_memory(GetParam().bytes);
  EXPECT_EQ(differences_once_shown(*session, expected), "");
  const auto window = session->window();
  ASSERT_TRUE(window.has_value());
  EXPECT_NE(*window, whole_screen(*session)) << "the end must leave fullscreen";
  wait_out_the_reveals_hold();
  session->key("space");
  EXPECT_EQ(session->wait_for_exit(seconds(30)), 0);
  EXPECT_FALSE(session->window().has_value());
}

// The window answers its messages while it waits for a byte that never
// comes: a request to close it ends the run.
TEST(RedirectedInput, APipeThatNeverWritesLeavesTheWindowAnswering) {
  WineSetup setup = at_eight();
  setup.stdin_silent_pipe = true;
  START_OR_SKIP(session, setup);
  wait_for_screen(*session, is_intro, "the intro");
  session->request_close();
  EXPECT_EQ(session->wait_for_exit(seconds(30)), 0) << session->log();
  EXPECT_FALSE(session->window().has_value());
}

INSTANTIATE_TEST_SUITE_P(Files, RedirectedInput,
                         testing::Values(Input{""}, Input{"a"}, Input{"ab"}, Input{"ab", true}),
                         [](const testing::TestParamInfo<Input>& run) {
                           return std::to_string(run.param.bytes.size()) + "_bytes" +
                                  (run.param.through_pipe ? "_through_a_pipe" : "");
                         });

// --- the window and the system ---------------------------------------------------

// The mouse pointer hides on the fake screen, where a PC's text screen has
// none, and shows again on the reveal.
TEST(Window, ThePointerHidesOnTheFakeScreenOnly) {
  WineSetup setup = at_eight();
  START_OR_SKIP(session, setup);
  const auto windowed = session->window();
  wait_for_screen(*session, is_intro, "the intro");
  session->point_at_window();
  EXPECT_TRUE(session->pointer_shown()) << "the intro is an ordinary window";
  session->key("space");
  ASSERT_NO_FATAL_FAILURE(expect_fake_screen(*session, whole_screen(*session)));
  session->point_at_window();
  EXPECT_FALSE(session->pointer_shown()) << "the fake screen shows a pointer";
  session->key("Return");
  ASSERT_NO_FATAL_FAILURE(expect_reveal(*session, windowed));
  session->point_at_window();
  EXPECT_TRUE(session->pointer_shown()) << "the reveal must give the pointer back";
}

// What the program asks of the system: its window in front from the start,
// and the display kept awake on the fake screen and let go at the end.
TEST(Window, ComesToTheFrontAndKeepsTheDisplayAwakeOnlyOnTheFakeScreen) {
  WineSetup setup = at_eight();
  setup.traced_calls = {"SetForegroundWindow", "SetThreadExecutionState"};
  START_OR_SKIP(session, setup);
  const auto windowed = session->window();
  wait_for_screen(*session, is_intro, "the intro");
  const std::vector<TracedCall> at_start = session->calls();
  EXPECT_TRUE(std::any_of(at_start.begin(), at_start.end(), [](const TracedCall& call) {
    return call.function == "SetForegroundWindow";
  })) << "the window must be brought to the front at start";
  const auto awake_calls = [&session] {
    std::vector<std::string> states;
    for (const TracedCall& call : session->calls()) {
      if (call.function == "SetThreadExecutionState") states.push_back(call.arguments);
    }
    return states;
  };
  EXPECT_EQ(awake_calls(), std::vector<std::string>{});
  session->key("space");
  ASSERT_TRUE(session->wait_for_window(whole_screen(*session)));
  // Continuous, with the display and the system required.
  EXPECT_EQ(awake_calls(), std::vector<std::string>{"80000003"});
  session->key("Return");
  ASSERT_NO_FATAL_FAILURE(expect_reveal(*session, windowed));
  EXPECT_EQ(awake_calls(), (std::vector<std::string>{"80000003", "80000000"}))
      << "the end must let the display sleep again";
}

// A new size of the ordinary window, as a user drags its border, fits the
// frame anew and draws all of it there.
TEST(Window, AResizedWindowShowsTheWholeScreenAtItsNewSize) {
  WineSetup setup = at_eight();
  START_OR_SKIP(session, setup);
  const auto windowed = session->window();
  ASSERT_TRUE(windowed.has_value());
  EXPECT_EQ(differences_once_shown(*session, golden_screen("intro.screen")), "");
  // Larger and then smaller, each within the 1280x800 display.
  for (const auto& [width, height] : {std::pair{880, 660}, std::pair{760, 570}}) {
    Geometry resized = *windowed;
    resized.width = width;
    resized.height = height;
    session->resize_window(width, height);
    ASSERT_TRUE(session->wait_for_window(resized));
    EXPECT_EQ(differences_once_shown(*session, golden_screen("intro.screen")), "")
        << "at " << width << "x" << height;
  }
}

// --- the window's icon ------------------------------------------------------------

// The images of the repository's icon file at 16 and 32 pixels, 16-colour
// bitmaps, each as _NET_WM_ICON holds an image: width, height, then ARGB pixels row by
// row, clear pixels 0.
std::vector<std::vector<uint32_t>> icon_file_bitmaps() {
  const Bytes ico = read_bytes(QUIBBLETRAP_ICON);
  auto u16 = [&](size_t at) { return static_cast<uint32_t>(ico.at(at) | ico.at(at + 1) << 8); };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  std::vector<std::vector<uint32_t>> images;
  for (uint32_t i = 0; i < u16(4); ++i) {
    const size_t header = u32(6 + 16 * i + 12);
    const uint32_t size = u32(header + 4);
    if (size > 32) continue;  // the caption's and the taskbar's sizes
    const size_t palette = header + 40;
    const size_t colours = palette + 16 * 4;
    const size_t colour_row = (size / 2 + 3) / 4 * 4;
    const size_t mask = colours + colour_row * size;
    const size_t mask_row = (size / 8 + 3) / 4 * 4;
    std::vector<uint32_t> image = {size, size};
    for (uint32_t y = 0; y < size; ++y) {
      const uint32_t stored = size - 1 - y;  // rows are stored bottom to top
      for (uint32_t x = 0; x < size; ++x) {
        const bool clear = (ico.at(mask + stored * mask_row + x / 8) & (0x80 >> (x % 8))) != 0;
        const uint32_t pair = ico.at(colours + stored * colour_row + x / 2);
        const size_t entry = palette + 4 * ((x % 2 == 0) ? pair >> 4 : pair & 0xF);
        image.push_back(clear ? 0
                              : 0xFF000000U | uint32_t{ico.at(entry + 2)} << 16 |
                                    uint32_t{ico.at(entry + 1)} << 8 | ico.at(entry));
      }
    }
    images.push_back(image);
  }
  return images;
}

// The caption and the taskbar show the program's own icon at both sizes as
// drawn, not wine's generic one.
TEST(Window, ShowsTheProgramsOwnIcon) {
  WineSetup setup;
  START_OR_SKIP(session, setup);
  const std::vector<uint32_t> shown = session->window_numbers("_NET_WM_ICON");
  ASSERT_FALSE(shown.empty()) << "the window has no icon";
  for (const std::vector<uint32_t>& image : icon_file_bitmaps()) {
    const auto found = std::search(shown.begin(), shown.end(), image.begin(), image.end());
    EXPECT_NE(found, shown.end()) << "the " << image[0] << "x" << image[1]
                                  << " image is not shown as drawn";
  }
}

// --- several monitors ---------------------------------------------------------

// Where each monitor lies: side by side from the left.
std::vector<Geometry> layout(const std::vector<MonitorSize>& monitors) {
  std::vector<Geometry> areas;
  int left = 0;
  for (const MonitorSize& m : monitors) {
    areas.push_back({left, 0, m.width, m.height});
    left += m.width;
  }
  return areas;
}

Geometry monitor_area(int monitor) { return layout(two_monitors).at(static_cast<size_t>(monitor)); }

bool inside(const Geometry& inner, const Geometry& outer) {
  return inner.x >= outer.x && inner.y >= outer.y &&
         inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

// How many pixels of the monitors, side by side from `left`, show the
// desktop, which nothing covers there.
int uncovered_pixels(const Screenshot& shot, const std::vector<MonitorSize>& monitors,
                     int left = 0) {
  int uncovered = 0;
  for (const Geometry& area : layout(monitors)) {
    for (int y = area.y; y < area.y + area.height; ++y) {
      for (int x = left + area.x; x < left + area.x + area.width; ++x) {
        uncovered += shot.at(x, y) == desktop_colour ? 1 : 0;
      }
    }
  }
  return uncovered;
}

// Whether all of monitor `monitor` shows the desktop.
bool uncovered(const Screenshot& shot, int monitor) {
  const MonitorSize size = two_monitors.at(static_cast<size_t>(monitor));
  return uncovered_pixels(shot, {size}, monitor_area(monitor).x) == size.width * size.height;
}

class TwoMonitors : public testing::TestWithParam<int> {};

// The window opens on the monitor under the pointer and the fake screen
// covers that monitor; the other is covered too, so no desktop shows.
TEST_P(TwoMonitors, TheFakeScreenOnTheMonitorUnderThePointerAndTheOtherCovered) {
  const int monitor = GetParam();
  WineSetup setup = at_eight();
  setup.monitors = two_monitors;
  setup.pointer_monitor = monitor;
  START_OR_SKIP(session, setup);
  const auto windowed = session->window();
  ASSERT_TRUE(windowed.has_value());
  EXPECT_TRUE(inside(*windowed, monitor_area(monitor)));
  EXPECT_EQ(differences_once_shown(*session, golden_screen("intro.screen")), "");
  session->key("space");
  ASSERT_NO_FATAL_FAILURE(expect_fake_screen(*session, monitor_area(monitor)));
  EXPECT_EQ(uncovered_pixels(session->screenshot(), two_monitors), 0);
  session->key("Return");
  ASSERT_NO_FATAL_FAILURE(expect_reveal(*session, windowed));
  const auto deadline = std::chrono::steady_clock::now() + seconds(60);
  while (!uncovered(session->screenshot(), 1 - monitor) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(uncovered(session->screenshot(), 1 - monitor))
      << "the cover of the other monitor must go at the end";
}

// Taking a cover away holds the program up (two seconds under wine with
// no window manager): the reveal has replaced the fake screen before that
// starts, so the victim does not stare at the fake screen meanwhile.
TEST_P(TwoMonitors, TheRevealShowsBeforeTheCoverGoes) {
  const int monitor = GetParam();
  WineSetup setup = at_eight();
  setup.monitors = two_monitors;
  setup.pointer_monitor = monitor;
  setup.traced_calls = {"DestroyWindow"};
  START_OR_SKIP(session, setup);
  wait_for_screen(*session, is_intro, "the intro");
  session->key("space");
  const Geometry own = monitor_area(monitor);
  ASSERT_NO_FATAL_FAILURE(expect_fake_screen(*session, own));
  ASSERT_EQ(session->calls(), std::vector<TracedCall>{}) << "a window went before the end";
  const pixels::FrameRect frame = frame_area(own);
  session->key("Return");
  // The program is taking the cover away from its call on.
  const auto deadline = std::chrono::steady_clock::now() + seconds(60);
  while (session->calls().empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_FALSE(session->calls().empty()) << "the cover was never taken away";
  EXPECT_NE(session->screenshot().at(frame.x + 1, frame.y + 1), 0x0000AAU)
      << "the fake screen still shows while the cover goes";
}

// A click on the other monitor's cover is no key, and leaves the keyboard
// with the fake screen: the victim's next key still ends the wait.
TEST(TwoMonitors, AClickOnTheCoverLeavesTheKeyboardWithTheFakeScreen) {
  WineSetup setup = at_eight();
  setup.monitors = two_monitors;
  START_OR_SKIP(session, setup);
  const auto windowed = session->window();
  wait_for_screen(*session, is_intro, "the intro");
  session->key("space");
  ASSERT_NO_FATAL_FAILURE(expect_fake_screen(*session, monitor_area(0)));
  const Geometry cover = monitor_area(1);
  session->click_at(cover.x + cover.width / 2, cover.y + cover.height / 2, 1);
  std::this_thread::sleep_for(seconds(1));
  EXPECT_EQ(differences_once_shown(*session, golden_screen("fake-v0.screen")), "");
  session->key_to_whatever_has_the_keyboard("Return");
  EXPECT_TRUE(session->wait_for_window(windowed)) << "the key did not reach the fake screen";
}

INSTANTIATE_TEST_SUITE_P(Pointer, TwoMonitors, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& run) {
                           return "on_monitor_" + std::to_string(run.param + 1);
                         });

// A new resolution of the monitor under the fake screen, set while it
// waits: the fake screen covers the monitor as it now is, and the other
// monitor, moved along, is still covered.
TEST(TwoMonitors, ANewResolutionRefitsTheFakeScreen) {
  WineSetup setup = at_eight();
  setup.monitors = two_monitors;
  START_OR_SKIP(session, setup);
  EXPECT_EQ(differences_once_shown(*session, golden_screen("intro.screen")), "");
  session->key("space");
  ASSERT_TRUE(session->wait_for_window(monitor_area(0)));
  ASSERT_TRUE(session->change_display(1, 1600, 900)) << session->log();
  ASSERT_NO_FATAL_FAILURE(expect_fake_screen(*session, Geometry{0, 0, 1600, 900}))
      << "the fake screen must refit the monitor's new size";
  EXPECT_EQ(uncovered_pixels(session->screenshot(), {{1600, 900}, two_monitors[1]}), 0);
  session->key("Return");  // the fake screen still has the keyboard
  EXPECT_EQ(differences_once_shown(*session, golden_screen("reveal.screen")), "");
}

}  // namespace
}  // namespace windows_test
