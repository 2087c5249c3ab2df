"""The tests' own X display and screen reader for the benchmarks written in
Python, so that a benchmark starts its X server and checks what a screen
shows by the same code as the tests: an X display of its own (x_server,
the tests' start_xvfb), and the share of a screenshot in a colour, as the
screen reader counts it. Both programs are built in the build folder."""
import subprocess


class XDisplay:
    """An Xvfb of `screen` (width x height x depth) with further `options`,
    running until close(); `display` is its name (":N") and `pid` its pid."""

    def __init__(self, build, screen, *options):
        self.server = subprocess.Popen([f"{build}/tests/support/x_server", screen, *options],
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        fields = self.server.stdout.readline().split()
        if len(fields) != 2:
            self.server.wait()
            raise RuntimeError("no X server would start")
        self.display, self.pid = fields[0], int(fields[1])

    def close(self):
        self.server.stdin.close()
        self.server.wait()


def colour_shares(build, env, window, *colours):
    """The shares (0 to 1) of the pixels of a screenshot of `window` ("root":
    the whole screen) in each of `colours` (0xRRGGBB); all 0 when no shot
    can be taken."""
    shot = subprocess.run(["timeout", "20", "import", "-window", window, "-depth", "8", "ppm:-"],
                          env=env, capture_output=True).stdout
    read = subprocess.run([f"{build}/tests/prank/screen_reader", "share",
                           *(f"{c:06x}" for c in colours)], input=shot, capture_output=True)
    if read.returncode != 0:
        return [0.0] * len(colours)
    return [float(share) for share in read.stdout.split()]
