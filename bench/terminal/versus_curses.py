#!/usr/bin/env python3
"""Start-up time, peak memory and bytes of build/quibbletrap next to a small
curses program that draws the same intro (curses_intro.c, built here against
the system's ncurses). Each program runs in a pseudo-terminal (80x25,
xterm-256color) many times; start-up is the time from the fork to the first
byte of the intro, and (steadier on a busy machine) the CPU time the program
has used once the intro is out, from /proc/PID/schedstat; memory is the peak
resident set (VmHWM) just before the last key. The two programs take turns, so a busy machine slows both alike.
Goal: start-up and memory at most the curses program's."""
import fcntl, os, pty, select, statistics, struct, subprocess, sys, tempfile, termios, time

PROGRAM = sys.argv[1] if len(sys.argv) > 1 else "build/quibbletrap"
RUNS = 40
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from measure import read_until_quiet  # noqa: E402


def one_run(command, keys):
    t0 = time.monotonic()
    pid, fd = pty.fork()
    if pid == 0:
        os.environ.update(TERM="xterm-256color", COLORTERM="truecolor", LANG="C.UTF-8")
        os.execv(command, [command])
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    intro, first = read_until_quiet(fd, quiet=0.2)
    with open(f"/proc/{pid}/schedstat") as f:
        cpu_ms = int(f.read().split()[0]) / 1e6
    total, peak_kb = len(intro), 0
    for key in keys:
        with open(f"/proc/{pid}/status") as f:
            peak_kb = int(next(l for l in f if l.startswith("VmHWM")).split()[1])
        os.write(fd, key)
        more, _ = read_until_quiet(fd, quiet=0.2)
        total += len(more)
    os.waitpid(pid, 0)
    os.close(fd)
    return (first - t0) * 1000, peak_kb, len(intro), total, cpu_ms


def report(name, runs):
    start = statistics.median(r[0] for r in runs)
    cpu = statistics.median(r[4] for r in runs)
    rss = statistics.median(r[1] for r in runs)
    print(f"{name:12s} start to intro {start:5.2f} ms, CPU to intro {cpu:4.2f} ms (medians of "
          f"{RUNS}), peak memory {rss / 1024:4.2f} MB, intro {runs[0][2]} bytes, whole run "
          f"{runs[0][3]} bytes")
    return start, cpu, rss


def main():
    with tempfile.TemporaryDirectory() as scratch:
        reference = os.path.join(scratch, "curses_intro")
        subprocess.run(["cc", "-O2", "-o", reference, os.path.join(HERE, "curses_intro.c"),
                        "-lncursesw"], check=True)
        ref_runs, runs = [], []
        for _ in range(RUNS):
            ref_runs.append(one_run(reference, [b"a"]))
            runs.append(one_run(PROGRAM, [b"a", b"b"]))
        ref_start, ref_cpu, ref_rss = report("curses", ref_runs)
        start, cpu, rss = report("quibbletrap", runs)
    print(f"start-up {start:.2f} ms against {ref_start:.2f} ms: "
          f"{'met' if round(start, 2) <= round(ref_start, 2) else 'NOT met'}")
    print(f"CPU to the intro {cpu:.2f} ms against {ref_cpu:.2f} ms: "
          f"{'met' if cpu <= ref_cpu else 'NOT met'}")
    print(f"memory {rss / 1024:.2f} MB against {ref_rss / 1024:.2f} MB: "
          f"{'met' if rss <= ref_rss else 'NOT met'}")


if __name__ == "__main__":
    main()
