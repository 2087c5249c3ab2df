#!/usr/bin/env python3
"""Writes the golden screens of the prank into tests/prank/golden/.

The screens are built from the prank's layout tables below (which text stands
on which row and in which columns, in which colours), not from what the
program prints, so that the tests compare the program with the intended
screens. Each placement states its first and last column and is checked
against the length of its text. The clock reading of each fake screen is
checked against the seed rules, computed here independently of the console.

Run it after changing a table: python3 tests/prank/make_golden.py
"""

import pathlib
import struct
from fractions import Fraction

GOLDEN = pathlib.Path(__file__).resolve().parent / "golden"
COLUMNS, ROWS = 80, 25

HOME_PAGE_ADDRESS = "http://www.pendrak.example/quibbletrap/"

# Display colours (EGA numbering) of the pairs the screens use.
GREY_ON_BLACK = ("g", 7, 0)
WHITE_ON_BLACK = ("W", 63, 0)
# The fake screen is cleared in colour 7 on colour 0, then palette entry 0
# shows blue: blank cells are grey-on-blue, written text white on blue, and
# the banner, written in colour 0 on colour 7, blue on light grey.
BLANK_BLUE = ("b", 7, 1)
WHITE_ON_BLUE = ("W", 63, 1)
BLUE_ON_GREY = ("G", 1, 7)

INTRO = [
    "Quibbletrap",
    "",
    "This program simulates a Windows fatal exception error.",
    "Run fullscreen, press any key and wait for the user of this computer to return.",
    "Then just watch the look on their face!",
]
REVEAL = [
    "Gotcha!!",
    "",
    "You've been had by Quibbletrap, courtesy of Pendrak",
    "(" + HOME_PAGE_ADDRESS + "). Someone in the room",
    "is probably laughing at you right now.",
]

HEADER = "  A fatal exception 0"
IN_MODULE = " has occurred in module "
CLOSING = "  The current application will be terminated."

# Rows 12 and 13 after the header and the digit: (row, first column, last
# column, text) for each variant. Variant 4's row 13 is the time stamp.
VARIANT_PLACEMENTS = {
    0: [(12, 23, 53, " has occurred at 002C:00000012."), (13, 1, 45, CLOSING)],
    1: [(12, 23, 46, IN_MODULE), (12, 47, 65, "VMM(01)+00C287E12. "), (13, 1, 45, CLOSING)],
    2: [(12, 23, 46, IN_MODULE), (12, 47, 74, "(unknown) at 2012:0C8E01F0. "),
        (13, 1, 45, CLOSING)],
    3: [(12, 23, 46, IN_MODULE), (12, 47, 73, "(None of Your Business) at "),
        (13, 1, 16, "  0A10:09AC8416."), (13, 17, 61, CLOSING)],
    4: [(12, 23, 46, IN_MODULE), (12, 47, 73, "Windows95 at approximately ")],
    5: [(12, 23, 80, " has not yet occurred, but it could have if it wanted to. "),
        (13, 1, 45, CLOSING)],
}

# The rest of the fake screen, the same in every variant.
FAKE_COMMON = [
    (12, 1, 21, HEADER),
    (15, 1, 52, "     *  Press any key to terminate this application."),
    (17, 1, 76, "     *  Press CTRL-ALT-DEL again to restart your computer. You will lose any"),
    (18, 1, 48, "        unsaved information in all applications."),
    (23, 28, 55, "Press any key to continue..."),
]
BANNER = (8, 37, 45, " Windows ")

# Each fake screen: fixture name, clock at start (h, m, s, hundredths), the
# exception digit and the variant that the clock's seed draws.
FAKE_CASES = [
    ("fake-v0.screen", (8, 0, 0, 0), 0x1, 0),
    ("fake-v1.screen", (8, 0, 4, 0), 0x0, 1),
    ("fake-v2.screen", (8, 0, 24, 0), 0xF, 2),
    ("fake-v3.screen", (8, 0, 48, 0), 0xE, 3),
    ("fake-v4.screen", (15, 4, 24, 0), 0x2, 4),
    ("fake-v5.screen", (8, 1, 20, 0), 0xD, 5),
    ("fake-v4-h0.screen", (0, 7, 4, 0), 0xE, 4),
    ("fake-v4-h9.screen", (9, 7, 0, 0), 0x7, 4),
    ("fake-v4-h12.screen", (12, 7, 1, 0), 0xF, 4),
    ("fake-v4-h13.screen", (13, 6, 1, 0), 0xC, 4),
    ("fake-v4-h23.screen", (23, 7, 29, 0), 0x1, 4),
    ("fake-v4-midnight.screen", (23, 59, 59, 50), 0x3, 4),
]


# --- the seed rules ----------------------------------------------------------

def nearest_single_bits(hundredths):
    """Bit pattern of the single nearest to hundredths / 100 (ties to even)."""
    exact = Fraction(hundredths, 100)
    guess = struct.unpack("<I", struct.pack("<f", hundredths / 100))[0]

    def value(bits):
        return Fraction(struct.unpack("<f", struct.pack("<I", bits))[0])

    candidates = [b for b in (guess - 1, guess, guess + 1) if b >= 0]
    return min(candidates, key=lambda b: (abs(value(b) - exact), b & 1))


def draws(clock):
    """The exception digit and the variant that a start at `clock` gives."""
    h, m, s, c = clock
    single = struct.unpack("<f", struct.pack("<I", nearest_single_bits(((h * 60 + m) * 60 + s) * 100 + c)))[0]
    pattern = struct.unpack("<Q", struct.pack("<d", single))[0]
    state = (((pattern >> 48) ^ (pattern >> 32)) & 0xFFFF) << 8
    state = (16598013 * state + 12820163) % (1 << 24)
    digit = (state * 16) >> 24
    state = (16598013 * state + 12820163) % (1 << 24)
    variant = (state * 6) >> 24
    return digit, variant


def time_text(clock):
    """HH:MM:SS rounded to the nearest second; the hour is not wrapped."""
    h, m, s, c = clock
    total = (h * 60 + m) * 60 + s + (1 if c >= 50 else 0)
    return f"{total // 3600:02}:{total // 60 % 60:02}:{total % 60:02}"


# --- the screens -------------------------------------------------------------

class Screen:
    def __init__(self, columns, colours):
        self.columns = columns
        self.text = [[" "] * columns for _ in range(ROWS)]
        self.colours = [[colours[0]] * columns for _ in range(ROWS)]
        self.legend = {colours[0]: colours}

    def place(self, row, first, last, text, colours):
        assert last - first + 1 == len(text), (row, first, last, text)
        assert 1 <= first and last <= self.columns, (row, first, last)
        self.legend[colours[0]] = colours
        for i, ch in enumerate(text):
            self.text[row - 1][first - 1 + i] = ch
            self.colours[row - 1][first - 1 + i] = colours[0]

    def write(self, name, comments, cursor, clock=None):
        lines = [f"# {c}" for c in comments]
        lines.append("# Written by tests/prank/make_golden.py from the layout tables.")
        if clock:
            lines.append("clock {:02} {:02} {:02} {:02}".format(*clock))
        lines.append("cursor {} {} {}".format(*cursor))
        for letter, fg, bg in self.legend.values():
            lines.append(f"legend {letter} {fg} {bg}")
        lines.append("text")
        lines += ["|" + "".join(r) + "|" for r in self.text]
        lines.append("colours")
        lines += ["|" + "".join(r) + "|" for r in self.colours]
        (GOLDEN / name).write_text("\n".join(lines) + "\n")


def lines_screen(texts, colours):
    screen = Screen(COLUMNS, colours)
    for row, text in enumerate(texts, start=1):
        if text:
            screen.place(row, 1, len(text), text, colours)
    return screen


def time_stamp(clock):
    """Row 13 from column 2 in variant 4: number text of the 12-hour value with
    its trailing blank, ": ", the minute text, the half of the day."""
    text = time_text(clock)
    hour, minutes = int(text[0:2]), text[3:5]
    # The 12-hour clock: midnight (hour 0, or 24 in the day's last half
    # second) is 12 a.m., noon 12 p.m.
    suffix = " p.m. " if 12 <= hour < 24 else " a.m. "
    hour = hour - 12 if hour > 12 else hour
    hour = 12 if hour == 0 else hour
    return f" {hour} " + ": " + minutes + suffix


def fake_screen(clock, digit, variant):
    screen = Screen(COLUMNS, BLANK_BLUE)
    screen.place(*BANNER, BLUE_ON_GREY)
    for placement in FAKE_COMMON:
        screen.place(*placement, WHITE_ON_BLUE)
    screen.place(12, 22, 22, "0123456789ABCDEF"[digit], WHITE_ON_BLUE)
    for placement in VARIANT_PLACEMENTS[variant]:
        screen.place(*placement, WHITE_ON_BLUE)
    if variant == 4:
        stamp = time_stamp(clock)
        screen.place(13, 2, 1 + len(stamp), stamp, WHITE_ON_BLUE)
        after = 2 + len(stamp)
        screen.place(13, after, after + len(CLOSING) - 1, CLOSING, WHITE_ON_BLUE)
    return screen


def check_time_stamp_examples():
    # At 15:05 the number text of 3 stands at columns 2-4, ": " at 5-6, the
    # minutes at 7-8, " p.m. " at 9-14 and the closing line at 15-59.
    assert time_stamp((15, 5, 0, 0)) == " 3 : 05 p.m. "
    assert 2 + len(time_stamp((15, 5, 0, 0))) + len(CLOSING) - 1 == 59
    assert time_stamp((0, 7, 0, 0)) == " 12 : 07 a.m. "
    assert time_stamp((9, 7, 0, 0)) == " 9 : 07 a.m. "
    assert time_stamp((12, 7, 0, 0)) == " 12 : 07 p.m. "
    assert time_stamp((13, 7, 0, 0)) == " 1 : 07 p.m. "
    assert time_stamp((23, 7, 0, 0)) == " 11 : 07 p.m. "
    assert time_stamp((23, 59, 59, 50)) == " 12 : 00 a.m. "
    assert time_text((9, 59, 59, 50)) == "10:00:00"
    # The seeds of the worked examples: 00:00:00.00 and 12:00:00.00.
    assert draws((0, 0, 0, 0)) == (12, 2)
    assert draws((12, 0, 0, 0)) == (8, 3)


def main():
    check_time_stamp_examples()
    GOLDEN.mkdir(exist_ok=True)

    lines_screen(INTRO, GREY_ON_BLACK).write(
        "intro.screen", ["The intro, light grey on black, while the prankster's key is awaited."],
        (6, 1, "hidden"))
    lines_screen(REVEAL, WHITE_ON_BLACK).write(
        "reveal.screen", ["The reveal after the victim's key, at the end of the run."],
        (6, 1, "visible"))

    # Started in 40 columns: intro lines 3 and 4 (55 and 79 characters) each
    # go on in the next row.
    narrow = Screen(40, GREY_ON_BLACK)
    rows = [INTRO[0], "", INTRO[2][:40], INTRO[2][40:], INTRO[3][:40], INTRO[3][40:], INTRO[4]]
    for row, text in enumerate(rows, start=1):
        if text:
            narrow.place(row, 1, len(text), text, GREY_ON_BLACK)
    narrow.write("intro-40.screen", ["The intro of a start in 40 columns."], (8, 1, "hidden"))
    # The 40-column mode comes back before the reveal, whose lines 3 and 4
    # (51 and 62 characters) each go on in the next row, and it stays.
    narrow_reveal = Screen(40, WHITE_ON_BLACK)
    rows = [REVEAL[0], "", REVEAL[2][:40], REVEAL[2][40:], REVEAL[3][:40], REVEAL[3][40:],
            REVEAL[4]]
    for row, text in enumerate(rows, start=1):
        if text:
            narrow_reveal.place(row, 1, len(text), text, WHITE_ON_BLACK)
    narrow_reveal.write(
        "reveal-40.screen",
        ["The end of a run started in 40 columns: the reveal, drawn in the 40-column mode."],
        (8, 1, "visible"))

    index = ["# Each fake screen fixture: the clock reading at start (hour minute second",
             "# hundredths), and the exception digit and variant its seed draws.",
             "# Written by tests/prank/make_golden.py."]
    for name, clock, digit, variant in FAKE_CASES:
        assert draws(clock) == (digit, variant), (name, draws(clock))
        shown = f"time text {time_text(clock)}" if variant == 4 else "no time shown"
        fake_screen(clock, digit, variant).write(
            name,
            [f"The fake screen, variant {variant}, exception 0{digit:X}; {shown}."],
            (24, 1, "visible"), clock)
        index.append("{:<24} {:02} {:02} {:02} {:02}  {:X} {}".format(name, *clock, digit, variant))
    (GOLDEN / "cases").write_text("\n".join(index) + "\n")


if __name__ == "__main__":
    main()
