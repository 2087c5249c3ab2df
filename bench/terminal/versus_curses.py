#!/usr/bin/env python3
"""Start-up, peak memory and key-to-screen latency of build/quibbletrap next
to a small curses program that draws the same screens (curses_peer.c, built
here against the system's ncurses). Each program runs in a pseudo-terminal
(80x25, xterm-256color) many times, the two taking turns, so that each round
pairs two runs on an equally busy machine. Every figure counts from the exec
of the program, not from the fork of the Python child before it: start-up is
the time from the exec to the first byte of the intro, and (steadier) the CPU
time used from the exec until the intro is out, from /proc/PID/schedstat;
memory is the peak resident set (VmHWM) just before the first key. Key to
screen is the time from the write of the first key to the arrival of the
byte that completes the blue screen, which both programs draw alike: the
curses program is given the text that quibbletrap showed in the same round,
and the tests' model of the terminal (tests/terminal/vt_model, asked through
the screen reader built beside the program) checks that the two screens
hold the same text, backgrounds and cursor, and finds the moment each was
complete. Before the second key each program must still be running and
waiting, with nothing more written. Each round gives the ratio of the two
runs; the report gives the median ratio with its spread (the middle half of
the rounds, and the extremes), against the goals.

Each round also counts the system calls of a whole run of each program
(under strace, where it is installed: every call from the exec to the exit,
the colour queries answered and two keys typed), with the same check that
the program still waits on its screen after the first key.

Each round also runs a third program that does no work (replay_peer.c): it
writes the very bytes quibbletrap wrote, the intro and then the answer to
the first key. Its key to screen is the machine's own part, the floor no
program goes below: on an idle virtual machine that is most of it, because
every hop of the key and of the answer wakes a halted processor. The report
gives it, and each program's time above it."""
import fcntl, json, os, select, shutil, statistics, struct, subprocess, sys, tempfile, termios
import time

PROGRAM = sys.argv[1] if len(sys.argv) > 1 else "build/quibbletrap"
ROUNDS = int(sys.argv[2]) if len(sys.argv) > 2 else 40
HERE = os.path.dirname(os.path.abspath(__file__))
READER = os.path.join(os.path.dirname(os.path.abspath(PROGRAM)), "tests/prank/screen_reader")
sys.path.insert(0, HERE)
from measure import (NotWaiting, expect_waiting, read_until_quiet,  # noqa: E402
                     traced_program, traced_calls)

# Paired ratio goals, quibbletrap / curses, on the median round.
GOALS = {"CPU to the intro": 0.8, "peak memory": 0.6, "key to screen": 0.6,
         "system calls": 1.0}
STRACE = shutil.which("strace")


def schedstat_ms(pid):
    with open(f"/proc/{pid}/schedstat") as f:
        return int(f.read().split()[0]) / 1e6


def read_chunks(fd, quiet):
    """Each read's bytes with the time it came, until `quiet` seconds pass
    without one. Nothing is looked at until then, so that reading keeps up
    with a program that writes in many pieces."""
    chunks = []
    while select.select([fd], [], [], quiet)[0]:
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        chunks.append((time.monotonic(), chunk))
    return chunks


class Misread(Exception):
    pass


def screens_shown(intro, chunks):
    """What the terminal shows after the intro and after each chunk, as the
    terminal model reads them; fails on any sequence it cannot take, so that
    no figure rests on a misread screen."""
    pieces = [intro, *(chunk for _, chunk in chunks)]
    read = subprocess.run([READER, "terminal", *(str(len(p)) for p in pieces)],
                          input=b"".join(pieces), capture_output=True)
    if read.returncode != 0:
        raise Misread(read.stderr.decode().strip())
    screens = [json.loads(line) for line in read.stdout.splitlines()]
    if screens[-1]["faults"]:
        raise Misread("the terminal model could not take: " + "; ".join(screens[-1]["faults"]))
    return screens


def completed_at(screens, chunks):
    """When the last of `screens` (one after each of `chunks`) was complete:
    the arrival of the first chunk after which the terminal shows what it
    shows at the end. Bytes after it that change nothing shown (a colour
    reset) do not count."""
    return next(arrived for (arrived, _), screen in zip(chunks, screens) if screen == screens[-1])


def spawn_in_terminal(command, arguments):
    """Starts `command` as the leader of a session of its own on a new
    80x25 pseudo-terminal (xterm-256color, 24-bit colour); its pid and the
    terminal's master side."""
    fd, slave = os.openpty()
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    # A spawn shares the parent's memory until the exec, so nothing of the
    # Python process is copied, run or torn down in the program's name: the
    # session leader's first open of the terminal makes it its own.
    environment = dict(os.environ, TERM="xterm-256color", COLORTERM="truecolor", LANG="C.UTF-8")
    pid = os.posix_spawn(command[0], [*command, *arguments], environment, setsid=True,
                         file_actions=[(os.POSIX_SPAWN_OPEN, 0, os.ttyname(slave), os.O_RDWR, 0),
                                       (os.POSIX_SPAWN_DUP2, 0, 1), (os.POSIX_SPAWN_DUP2, 0, 2)])
    os.close(slave)
    return pid, fd


def one_run(command, arguments=()):
    """Start to first byte (ms), CPU to the intro (ms), peak memory (kB) and
    the first key's time to its complete screen (ms), all from the exec;
    the screen the first key left; and the bytes of the intro and of the
    answer to the first key."""
    exec_time = time.monotonic()
    pid, fd = spawn_in_terminal([command], arguments)
    intro, first = read_until_quiet(fd, quiet=0.2)
    if first is None:
        sys.exit(f"versus_curses.py: {command} showed no intro")
    cpu_ms = schedstat_ms(pid)
    with open(f"/proc/{pid}/status") as f:
        peak_kb = int(next(l for l in f if l.startswith("VmHWM")).split()[1])
    try:
        sent = time.monotonic()
        os.write(fd, b"a")
        chunks = read_chunks(fd, quiet=0.2)
        if not chunks:
            sys.exit(f"versus_curses.py: {command} did not answer its first key")
        expect_waiting(pid, fd, b"".join(chunk for _, chunk in chunks), "after the first key")
        screens = screens_shown(intro, chunks)
        complete = completed_at(screens[1:], chunks)
    except (Misread, NotWaiting) as e:
        sys.exit(f"versus_curses.py: {command}: {e}")
    os.write(fd, b"b")
    read_until_quiet(fd, quiet=0.2)
    os.waitpid(pid, 0)
    os.close(fd)
    figures = {"start to intro": (first - exec_time) * 1000, "CPU to the intro": cpu_ms,
               "peak memory": peak_kb, "key to screen": (complete - sent) * 1000}
    return figures, screens[-1], (intro, b"".join(chunk for _, chunk in chunks))


def system_calls(command, arguments=()):
    """The system calls of a whole run of `command` under strace, from its
    exec to its exit: the colour queries answered, the first key typed, the
    program checked to be still waiting on its screen, the second key."""
    with tempfile.TemporaryDirectory() as scratch:
        log = os.path.join(scratch, "trace")
        tracer, fd = spawn_in_terminal([STRACE, "-f", "-ttt", "-qq", "-o", log, command],
                                       arguments)
        try:
            read_until_quiet(fd, quiet=0.2)
            os.write(fd, b"a")
            answer, _ = read_until_quiet(fd, quiet=0.2)
            expect_waiting(traced_program(tracer), fd, answer, "after the first traced key")
        except NotWaiting as e:
            sys.exit(f"versus_curses.py: {command}: {e}")
        os.write(fd, b"b")
        read_until_quiet(fd, quiet=0.2)
        os.waitpid(tracer, 0)
        os.close(fd)
        return traced_calls(log)[0]


def same_screen(ours, theirs):
    """Why the two screens differ, or None: text, which cells share a
    background, and the cursor."""
    for part, difference in (("text", "their text differs"),
                             ("backgrounds", "their backgrounds differ"),
                             ("cursor", "their cursors differ")):
        if ours[part] != theirs[part]:
            return difference
    return None


def spread(values):
    q = statistics.quantiles(values, n=4)
    return statistics.median(values), q[0], q[2], min(values), max(values)


def main():
    with tempfile.TemporaryDirectory() as scratch:
        reference = os.path.join(scratch, "curses_peer")
        subprocess.run(["cc", "-O2", "-o", reference, os.path.join(HERE, "curses_peer.c"),
                        "-lncursesw"], check=True)
        replay = os.path.join(scratch, "replay_peer")
        subprocess.run(["cc", "-O2", "-o", replay, os.path.join(HERE, "replay_peer.c")],
                       check=True)
        written = [os.path.join(scratch, name) for name in ("intro", "answer")]
        rounds, floors = [], []
        for _ in range(ROUNDS):
            ours, shown, ours_wrote = one_run(PROGRAM)
            row, column, _ = shown["cursor"]
            theirs, drawn, _ = one_run(reference, [str(row), str(column), *shown["text"]])
            difference = same_screen(shown, drawn)
            if difference:
                sys.exit(f"versus_curses.py: the two blue screens are not the same: {difference}")
            for path, data in zip(written, ours_wrote):
                with open(path, "wb") as f:
                    f.write(data)
            floor, replayed, _ = one_run(replay, written)
            if same_screen(shown, replayed):
                sys.exit("versus_curses.py: replaying quibbletrap's bytes showed another screen")
            if STRACE:
                ours["system calls"] = system_calls(PROGRAM)
                theirs["system calls"] = system_calls(reference,
                                                      [str(row), str(column), *shown["text"]])
            rounds.append((theirs, ours))
            floors.append(floor["key to screen"])
    met_all = True
    print(f"{ROUNDS} rounds; per figure: the medians, then quibbletrap / curses per round: "
          "median [middle half] (extremes)")
    figures = ["start to intro", "CPU to the intro", "peak memory", "key to screen"]
    if STRACE:
        figures.append("system calls")
    else:
        print("system calls: not counted (no strace)")
    for figure in figures:
        unit = {"peak memory": " MB", "system calls": ""}.get(figure, " ms")
        scale = 1024 if figure == "peak memory" else 1
        ref = statistics.median(r[figure] for r, _ in rounds) / scale
        ours = statistics.median(q[figure] for _, q in rounds) / scale
        ratio, low, high, least, most = spread([q[figure] / r[figure] for r, q in rounds])
        digits = 0 if figure == "system calls" else 2
        line = (f"{figure:16s} curses {ref:6.{digits}f}{unit}, "
                f"quibbletrap {ours:6.{digits}f}{unit}; "
                f"ratio {ratio:.2f}x [{low:.2f}-{high:.2f}] ({least:.2f}-{most:.2f})")
        if figure in GOALS:
            met = ratio <= GOALS[figure]
            met_all = met_all and met
            line += f", goal <= {GOALS[figure]}x: {'met' if met else 'NOT met'}"
        print(line)
    floor = statistics.median(floors)
    ratio, low, high, least, most = spread([f / r["key to screen"] for f, (r, _) in
                                            zip(floors, rounds)])
    theirs = statistics.median(r["key to screen"] for r, _ in rounds)
    ours = statistics.median(q["key to screen"] for _, q in rounds)
    print(f"key to screen of a program that only replays quibbletrap's bytes {floor:.2f} ms; "
          f"ratio to curses {ratio:.2f}x [{low:.2f}-{high:.2f}] ({least:.2f}-{most:.2f}); "
          f"above it: curses {theirs - floor:.2f} ms, quibbletrap {ours - floor:.2f} ms")
    print("all goals met" if met_all else "goals NOT all met")


if __name__ == "__main__":
    main()
