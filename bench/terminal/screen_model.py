"""A small model of an 80x25 terminal for the terminal benchmarks: what a
stream of bytes leaves on the screen, so that two programs can be checked to
show the same screen and timed to the moment it is complete. It knows the
sequences that this program and a curses program send to an xterm-like
terminal with back-colour erase; any other sequence is an error, so that a
figure never rests on a screen the model misread."""
import re

SEQUENCE = re.compile(rb"\x1b\[([?>]?)([0-9;:]*)([ ]?)([@-~])|\x1b\]([^\x07\x1b]*)(?:\x07|\x1b\\)"
                      rb"|\x1b([()][0-9A-Za-z]|[=>78])|([\r\n\b\x07])|([^\x00-\x1f\x7f]+)")


class UnknownSequence(Exception):
    pass


class Screen:
    """Cells of text and background, the cursor, and the default background
    (OSC 11), which shows in cells never painted with a background."""

    def __init__(self, rows=25, columns=80):
        self.rows, self.columns = rows, columns
        self.background = "default"
        self.text = [[" "] * columns for _ in range(rows)]
        self.back = [[self.background] * columns for _ in range(rows)]
        self.row = self.column = 0
        self.cursor_visible = True
        self.default_background = None
        self.last_glyph = " "

    def state(self):
        """Everything the screen shows, comparable between two moments."""
        return (tuple("".join(r) for r in self.text), tuple(map(tuple, self.back)),
                self.row, self.column, self.cursor_visible, self.default_background)

    def lines(self):
        return ["".join(r).rstrip() for r in self.text]

    def background_layout(self):
        """Each cell's background as the order in which its colour first
        appears on the screen, so that screens in different colour forms
        (indexed, 24-bit) compare by which cells share a background."""
        seen = {}
        return tuple(tuple(seen.setdefault(b, len(seen)) for b in row) for row in self.back)

    def feed(self, data):
        position = 0
        while position < len(data):
            match = SEQUENCE.match(data, position)
            if not match:
                raise UnknownSequence(repr(data[position:position + 16]))
            position = match.end()
            private, parameters, intermediate, final, osc, escape, control, text = match.groups()
            if text is not None:
                for glyph in text.decode("utf-8"):
                    self.put(glyph)
            elif control is not None:
                self.control(control)
            elif final is not None:
                self.csi(private, parameters, intermediate + final, match.group(0))
            elif osc is not None and osc.startswith(b"11;") and not osc.endswith(b"?"):
                self.default_background = osc[3:].decode()
            # Other OSC strings, charset choices, keypad modes: nothing shows.

    def put(self, glyph):
        if self.column >= self.columns:  # a wrap: the model's rows never scroll
            self.row, self.column = min(self.row + 1, self.rows - 1), 0
        self.text[self.row][self.column] = glyph
        self.back[self.row][self.column] = self.background
        self.column += 1
        self.last_glyph = glyph

    def control(self, byte):
        if byte == b"\r":
            self.column = 0
        elif byte == b"\n":
            self.row = min(self.row + 1, self.rows - 1)
        elif byte == b"\b":
            self.column = max(self.column - 1, 0)

    def erase(self, row, first, end):
        for column in range(max(first, 0), min(end, self.columns)):
            self.text[row][column] = " "
            self.back[row][column] = self.background

    def csi(self, private, parameters, final, whole):
        numbers = [int(p) if p else 0 for p in parameters.replace(b":", b";").split(b";")]
        n = max(numbers[0], 1)
        column = min(self.column, self.columns - 1)
        if private == b"?" and final in (b"h", b"l"):
            if 25 in numbers:
                self.cursor_visible = final == b"h"
            if 1049 in numbers:  # the other screen, blank
                self.__init__(self.rows, self.columns)
        elif private or final in (b" q", b"r", b"t", b"h", b"l"):
            pass  # cursor shape, scroll region, window, modes: nothing shows
        elif final in (b"H", b"f"):
            self.row = min(max(numbers[0], 1), self.rows) - 1
            self.column = min(max(numbers[1] if len(numbers) > 1 else 1, 1), self.columns) - 1
        elif final == b"d":
            self.row = min(n, self.rows) - 1
        elif final in (b"G", b"`"):
            self.column = min(n, self.columns) - 1
        elif final in b"ABCD" and len(final) == 1:
            if final == b"A":
                self.row = max(self.row - n, 0)
            elif final == b"B":
                self.row = min(self.row + n, self.rows - 1)
            elif final == b"C":
                self.column = min(column + n, self.columns - 1)
            else:
                self.column = max(column - n, 0)
        elif final == b"m":
            self.sgr(numbers)
        elif final == b"X":
            self.erase(self.row, column, column + n)
        elif final == b"K":
            span = {0: (column, self.columns), 1: (0, column + 1), 2: (0, self.columns)}
            self.erase(self.row, *span[numbers[0]])
        elif final == b"J":
            rows = {0: range(self.row + 1, self.rows), 1: range(0, self.row),
                    2: range(self.rows), 3: range(0)}[numbers[0]]
            if numbers[0] == 0:
                self.erase(self.row, column, self.columns)
            if numbers[0] == 1:
                self.erase(self.row, 0, column + 1)
            for row in rows:
                self.erase(row, 0, self.columns)
        elif final == b"b":
            for _ in range(n):
                self.put(self.last_glyph)
        else:
            raise UnknownSequence(repr(whole))

    def sgr(self, numbers):
        i = 0
        while i < len(numbers):
            p = numbers[i]
            if p in (0, 49):
                self.background = "default"
            elif 40 <= p <= 47 or 100 <= p <= 107:
                self.background = str(p)
            elif p == 48 and numbers[i + 1:i + 2] == [5]:
                self.background, i = f"5;{numbers[i + 2]}", i + 2
            elif p == 48 and numbers[i + 1:i + 2] == [2]:
                self.background, i = "2;" + ";".join(map(str, numbers[i + 2:i + 5])), i + 4
            elif p == 38:  # a foreground colour: skip its parameters
                i += 2 if numbers[i + 1:i + 2] == [5] else 4
            i += 1
