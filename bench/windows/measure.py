#!/usr/bin/env python3
"""quibbletrap.exe against its goals, under wine on Xvfb displays of its own,
started and read as the tests start and read theirs (bench/screens.py):

- the file's size (at most 200 KB) and the DLLs it imports (Windows' own only);
- the time from start to the intro on screen;
- the share of the monitor that is blue on the fake screen, per monitor size
  (goal: all of it);
- the CPU over 10 s of waiting at the intro (goal: none) and at the fake
  screen, next to a minimal Win32 peer (textout_peer.cpp: 80x25 TextOut and a
  blinking caret) on the same monitor in the same run (goal: at most 1.5x).

Before and after each waiting figure the program must still run and show the
screen it should; otherwise the benchmark fails with a non-zero status.

Usage: bench/windows/measure.py [BUILD_DIR]   (default build)
The wine prefix is the test suite's (BUILD_DIR/windows-test/wine-prefix);
it is made first if missing. The peer is built by the Windows sub-build,
into BUILD_DIR/windows."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

SIZE_GOAL = 200 * 1024
CPU_RATIO_GOAL = 1.5
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "msvcrt.dll", "advapi32.dll",
               "ntdll.dll", "shell32.dll"}
WAIT_SECONDS = 10
MONITORS = [(1366, 768), (1920, 1080), (2560, 1440)]
CPU_MONITOR = (1920, 1080)
BLUE = 0x0000AA
GREY = 0xAAAAAA
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from screens import XDisplay, colour_shares  # noqa: E402


class Failure(Exception):
    pass


def imports(exe):
    out = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", exe], capture_output=True,
                         text=True, check=True).stdout
    return [line.split(":", 1)[1].strip() for line in out.splitlines() if "DLL Name:" in line]


def all_pids():
    return [int(pid) for pid in os.listdir("/proc") if pid.isdigit()]


def process_tree(root):
    """root and every process below it."""
    children = {}
    for pid in all_pids():
        try:
            with open(f"/proc/{pid}/stat") as f:
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
            children.setdefault(ppid, []).append(pid)
        except (OSError, IndexError, ValueError):
            pass
    found, todo = [], [root]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo.extend(children.get(pid, []))
    return found


def cpu_ns(pids):
    """Nanoseconds on the CPU of every thread of `pids`, from the scheduler's
    own count (the clock ticks of /proc/PID/stat are 10 ms apart)."""
    total = 0
    for pid in pids:
        try:
            threads = os.listdir(f"/proc/{pid}/task")
        except OSError:
            continue
        for thread in threads:
            try:
                with open(f"/proc/{pid}/task/{thread}/schedstat") as f:
                    total += int(f.read().split()[0])
            except (OSError, IndexError, ValueError):
                pass
    return total


def wineserver_pids(prefix):
    pids = []
    for pid in all_pids():
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                if b"wineserver" not in f.read():
                    continue
            with open(f"/proc/{pid}/environ", "rb") as f:
                if f"WINEPREFIX={prefix}".encode() in f.read().split(b"\0"):
                    pids.append(pid)
        except OSError:
            pass
    return pids


def copy_prefix(base, prefix):
    subprocess.run(["cp", "-al", base, prefix], check=True)
    for name in ("system.reg", "user.reg", "userdef.reg", ".update-timestamp"):
        os.remove(os.path.join(prefix, name))
        shutil.copy(os.path.join(base, name), os.path.join(prefix, name))


class WineRun:
    """One program under wine on its own Xvfb display of `size`."""

    def __init__(self, build, base_prefix, exe, title, size, other_titles=()):
        self.build, self.title, self.size = build, title, size
        # The window may go by other names on some screens (the fake screen's).
        self.titles = "|".join((title, *other_titles))
        self.folder = tempfile.mkdtemp(prefix="quibbletrap-bench-")
        self.prefix = os.path.join(self.folder, "prefix")
        copy_prefix(base_prefix, self.prefix)
        try:
            self.xvfb = XDisplay(build, f"{size[0]}x{size[1]}x24", "-noreset")
        except RuntimeError as e:
            raise Failure(str(e))
        self.env = {**os.environ, "DISPLAY": self.xvfb.display, "WINEPREFIX": self.prefix,
                    "WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml="}
        subprocess.run(["wineserver", "-p30"], env=self.env, check=True)
        self.started = time.monotonic()
        self.log = open(os.path.join(self.folder, "wine.log"), "w+")
        self.wine = subprocess.Popen(["wine", exe], env=self.env, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=self.log)

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool", *arguments], env=self.env, capture_output=True,
                              text=True).stdout.split()

    def window(self):
        found = self.xdotool("search", "--onlyvisible", "--name", f"^({self.titles})$")
        return found[0] if found else None

    def key(self, keysym):
        window = self.window()
        if window is None:
            raise Failure(f"{self.title} has no window to take the key {keysym}")
        self.xdotool("windowfocus", "--sync", window)
        self.xdotool("key", keysym)

    def shares(self):
        """The shares of the screen's pixels that are blue and light grey."""
        return colour_shares(self.build, self.env, "root", BLUE, GREY)

    def check(self, screen):
        """Fails unless the program still runs and shows `screen`."""
        if self.wine.poll() is not None:
            self.log.seek(0)
            raise Failure(f"{self.title} has ended (status {self.wine.returncode}), "
                          f"expected {screen}; wine said:\n{self.log.read()}")
        if self.window() is None:
            raise Failure(f"{self.title} has no window, expected {screen}")
        blue, grey = self.shares()
        shown = {"the intro": blue == 0 and grey > 0.001,
                 "the fake screen": blue > 0.5}[screen]
        if not shown:
            raise Failure(f"{self.title} does not show {screen}: {blue:.1%} blue, "
                          f"{grey:.1%} light grey")
        return blue

    def wait_for(self, screen, limit=120):
        deadline = time.monotonic() + limit
        while True:
            try:
                return self.check(screen)
            except Failure:
                if time.monotonic() > deadline or self.wine.poll() is not None:
                    raise
            time.sleep(0.05)

    def cpu_ms(self, screen):
        """CPU of the program, its wineserver and its X server over the wait,
        checked to show `screen` before and after."""
        self.check(screen)
        groups = [process_tree(self.wine.pid), wineserver_pids(self.prefix), [self.xvfb.pid]]
        before = [cpu_ns(g) for g in groups]
        time.sleep(WAIT_SECONDS)
        used = [(cpu_ns(g) - b) / 1e6 for g, b in zip(groups, before)]
        self.check(screen)
        return used

    def stop(self):
        subprocess.run(["wineserver", "-k"], env=self.env)
        try:
            self.wine.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.wine.kill()
        self.xvfb.close()
        shutil.rmtree(self.folder, ignore_errors=True)


def describe(used):
    program, server, x = used
    return f"{program:.1f} ms in the program, {server:.1f} ms in wineserver, {x:.1f} ms in Xvfb"


def build_peer(build):
    subprocess.run(["cmake", "--build", os.path.join(build, "windows"), "--target",
                    "textout_peer"], check=True, stdout=subprocess.DEVNULL)
    return os.path.join(build, "windows", "textout_peer.exe")


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    exe = os.path.join(build, "windows", "quibbletrap.exe")
    size = os.path.getsize(exe)
    verdict = "within" if size <= SIZE_GOAL else "over"
    print(f"quibbletrap.exe: {size} bytes, {verdict} the goal of {SIZE_GOAL}")
    dlls = imports(exe)
    others = [d for d in dlls if d.lower() not in SYSTEM_DLLS]
    print(f"imports: {', '.join(dlls)}"
          + (f"; NOT Windows' own: {', '.join(others)}" if others else " (all Windows' own)"))

    base = os.path.abspath(os.path.join(build, "windows-test", "wine-prefix"))
    subprocess.run(["bash", os.path.join(HERE, "..", "..", "tests", "windows",
                                         "make_wine_prefix.sh"), base], check=True)
    peer = build_peer(build)

    fake_cpu = None
    for monitor in MONITORS:
        run = WineRun(build, base, exe, "Quibbletrap", monitor, other_titles=("Windows",))
        try:
            name = f"{monitor[0]}x{monitor[1]}"
            run.wait_for("the intro")
            if monitor == MONITORS[0]:
                print(f"start to the intro on screen: "
                      f"{(time.monotonic() - run.started) * 1000:.0f} ms "
                      "(wine's own start-up included)")
                time.sleep(1)
                print(f"CPU over {WAIT_SECONDS} s waiting at the intro (nothing blinks): "
                      f"{describe(run.cpu_ms('the intro'))} (goal: 0 in the program)")
            run.key("space")
            blue = run.wait_for("the fake screen")
            time.sleep(1)
            blue = run.check("the fake screen")
            print(f"{name}: {blue:.1%} of the monitor blue on the fake screen (goal: 100%)")
            if monitor == CPU_MONITOR:
                fake_cpu = run.cpu_ms("the fake screen")
                print(f"CPU over {WAIT_SECONDS} s waiting at the fake screen, {name}: "
                      f"{describe(fake_cpu)}")
        finally:
            run.stop()

    run = WineRun(build, base, peer, "TextOut peer", CPU_MONITOR)
    try:
        run.wait_for("the fake screen")
        time.sleep(1)
        peer_cpu = run.cpu_ms("the fake screen")
        print(f"CPU over {WAIT_SECONDS} s of the TextOut peer, {CPU_MONITOR[0]}x{CPU_MONITOR[1]}: "
              f"{describe(peer_cpu)}")
    finally:
        run.stop()
    ratio = sum(fake_cpu) / max(1, sum(peer_cpu))
    verdict = "within" if ratio <= CPU_RATIO_GOAL else "over"
    print(f"fake screen against the peer, all three processes: {ratio:.2f}x, "
          f"{verdict} the goal of {CPU_RATIO_GOAL}x")


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        print(f"measure.py: FAILED: {failure}", file=sys.stderr)
        sys.exit(1)
