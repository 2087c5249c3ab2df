#!/usr/bin/env python3
"""Start-up, peak memory and key-to-screen latency of build/quibbletrap next
to a small curses program that draws the same intro (curses_intro.c, built
here against the system's ncurses). Each program runs in a pseudo-terminal
(80x25, xterm-256color) many times, the two taking turns, so that each round
pairs two runs on an equally busy machine. Every figure counts from the exec
of the program, not from the fork of the Python child before it: start-up is
the time from the exec to the first byte of the intro, and (steadier) the CPU
time used from the exec until the intro is out, from /proc/PID/schedstat;
memory is the peak resident set (VmHWM) just before the first key; key to
screen is the time from that key to the first byte of the answer. Each round
gives the ratio of the two runs; the report gives the median ratio with its
spread (the middle half of the rounds, and the extremes), against the goals."""
import fcntl, os, statistics, struct, subprocess, sys, tempfile, termios, time

PROGRAM = sys.argv[1] if len(sys.argv) > 1 else "build/quibbletrap"
ROUNDS = 40
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from measure import read_until_quiet  # noqa: E402

# Paired ratio goals, quibbletrap / curses, on the median round.
GOALS = {"CPU to the intro": 0.8, "peak memory": 0.6, "key to screen": 0.6}


def schedstat_ms(pid):
    with open(f"/proc/{pid}/schedstat") as f:
        return int(f.read().split()[0]) / 1e6


def one_run(command, keys):
    """Start to first byte (ms), CPU to the intro (ms), peak memory (kB) and
    the first key's latency (ms), all from the exec."""
    fd, slave = os.openpty()
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    # A spawn shares the parent's memory until the exec, so nothing of the
    # Python process is copied, run or torn down in the program's name: the
    # session leader's first open of the terminal makes it its own.
    environment = dict(os.environ, TERM="xterm-256color", COLORTERM="truecolor", LANG="C.UTF-8")
    exec_time = time.monotonic()
    pid = os.posix_spawn(command, [command], environment, setsid=True, file_actions=[
        (os.POSIX_SPAWN_OPEN, 0, os.ttyname(slave), os.O_RDWR, 0),
        (os.POSIX_SPAWN_DUP2, 0, 1), (os.POSIX_SPAWN_DUP2, 0, 2)])
    os.close(slave)
    intro, first = read_until_quiet(fd, quiet=0.2)
    if first is None:
        sys.exit(f"versus_curses.py: {command} showed no intro")
    cpu_ms = schedstat_ms(pid)
    with open(f"/proc/{pid}/status") as f:
        peak_kb = int(next(l for l in f if l.startswith("VmHWM")).split()[1])
    latency = None
    for key in keys:
        sent = time.monotonic()
        os.write(fd, key)
        _, answered = read_until_quiet(fd, quiet=0.2)
        if latency is None and answered is not None:
            latency = (answered - sent) * 1000
    os.waitpid(pid, 0)
    os.close(fd)
    if latency is None:
        sys.exit(f"versus_curses.py: {command} did not answer its first key")
    return {"start to intro": (first - exec_time) * 1000, "CPU to the intro": cpu_ms,
            "peak memory": peak_kb, "key to screen": latency}


def spread(values):
    q = statistics.quantiles(values, n=4)
    return statistics.median(values), q[0], q[2], min(values), max(values)


def main():
    with tempfile.TemporaryDirectory() as scratch:
        reference = os.path.join(scratch, "curses_intro")
        subprocess.run(["cc", "-O2", "-o", reference, os.path.join(HERE, "curses_intro.c"),
                        "-lncursesw"], check=True)
        rounds = []
        for _ in range(ROUNDS):
            rounds.append((one_run(reference, [b"a"]), one_run(PROGRAM, [b"a", b"b"])))
    met_all = True
    print(f"{ROUNDS} rounds; per figure: the medians, then quibbletrap / curses per round: "
          "median [middle half] (extremes)")
    for figure in ("start to intro", "CPU to the intro", "peak memory", "key to screen"):
        unit = "MB" if figure == "peak memory" else "ms"
        scale = 1024 if figure == "peak memory" else 1
        ref = statistics.median(r[figure] for r, _ in rounds) / scale
        ours = statistics.median(q[figure] for _, q in rounds) / scale
        ratio, low, high, least, most = spread([q[figure] / r[figure] for r, q in rounds])
        line = (f"{figure:16s} curses {ref:6.2f} {unit}, quibbletrap {ours:6.2f} {unit}; "
                f"ratio {ratio:.2f}x [{low:.2f}-{high:.2f}] ({least:.2f}-{most:.2f})")
        if figure in GOALS:
            met = ratio <= GOALS[figure]
            met_all = met_all and met
            line += f", goal <= {GOALS[figure]}x: {'met' if met else 'NOT met'}"
        print(line)
    print("all goals met" if met_all else "goals NOT all met")


if __name__ == "__main__":
    main()
