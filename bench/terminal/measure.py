#!/usr/bin/env python3
"""Runs build/quibbletrap in a pseudo-terminal (80x25, 24-bit colour, a
terminal with back-colour erase) and reports, for one whole run: bytes and
write calls per screen, CPU used during a 5-second wait, key-to-screen
latency (median over several runs) and the time from start to the intro."""
import fcntl, os, pty, select, statistics, struct, sys, termios, time

PROGRAM = sys.argv[1] if len(sys.argv) > 1 else "build/quibbletrap"
TICKS = os.sysconf("SC_CLK_TCK")


def start():
    pid, fd = pty.fork()
    if pid == 0:
        os.environ.update(TERM="xterm-256color", COLORTERM="truecolor", LANG="C.UTF-8")
        os.execv(PROGRAM, [PROGRAM])
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    return pid, fd


def writes(pid):
    with open(f"/proc/{pid}/io") as f:
        return int(next(l for l in f if l.startswith("syscw")).split()[1])


def cpu(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def read_until_quiet(fd, quiet=0.3):
    out, first = b"", None
    while True:
        r, _, _ = select.select([fd], [], [], quiet)
        if not r:
            return out, first
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            return out, first
        if not chunk:
            return out, first
        first = first or time.monotonic()
        out += chunk


def one_run(report):
    t0 = time.monotonic()
    pid, fd = start()
    intro, t_intro_seen = read_until_quiet(fd)
    # the intro arrives in one write, so its first byte dates it
    t_intro = t_intro_seen - t0
    w0 = writes(pid)
    t_key = time.monotonic()
    os.write(fd, b"a")
    fake, t_first = read_until_quiet(fd)
    latency = (t_first - t_key) * 1000
    w1 = writes(pid)
    c0 = cpu(pid)
    if report:
        time.sleep(5)
    c1 = cpu(pid)
    os.write(fd, b"b")
    reveal, _ = read_until_quiet(fd)
    os.waitpid(pid, 0)
    if report:
        print(f"intro:  {len(intro):5d} bytes, {w0} write calls")
        print(f"fake:   {len(fake):5d} bytes, {w1 - w0} write calls")
        print(f"reveal: {len(reveal):5d} bytes (with the hand-back)")
        print(f"whole run: {len(intro) + len(fake) + len(reveal)} bytes")
        print(f"CPU during a 5 s wait: {(c1 - c0) / 5 * 100:.2f}% of one core")
    return latency, t_intro * 1000


def main():
    runs = [one_run(True)] + [one_run(False) for _ in range(10)]
    print(f"key-to-screen latency, median of {len(runs)} runs: "
          f"{statistics.median(r[0] for r in runs):.2f} ms")
    print(f"start to intro, median: {statistics.median(r[1] for r in runs):.1f} ms")


main()
