#!/usr/bin/env python3
"""Runs build/quibbletrap in a pseudo-terminal (80x25, 24-bit colour, a
terminal with back-colour erase) and reports, for one whole run: bytes and
write calls per screen; over a 5-second wait on the fake screen, CPU used,
wakeups (voluntary context switches) and system calls per second (goal: 0
and 0); key-to-screen latency (median over several runs) and the time from
start to the intro. The system calls are counted in a run of their own under
strace, so that tracing slows none of the other figures. Before and after each
waiting figure it checks that the program still runs and still shows the fake
screen, and fails with a non-zero exit if not: a program that has ended would
otherwise look perfectly idle."""
import fcntl, json, os, pty, select, shutil, statistics, struct, subprocess, sys, tempfile
import termios, time

PROGRAM = sys.argv[1] if len(sys.argv) > 1 else "build/quibbletrap"
HERE = os.path.dirname(os.path.abspath(__file__))
READER = os.path.join(os.path.dirname(os.path.abspath(PROGRAM)), "tests/prank/screen_reader")
# The peer for bytes: a shell script drawing the same screens with tput.
TPUT_PEER = os.path.join(HERE, "tput_peer.sh")
TICKS = os.sysconf("SC_CLK_TCK")


WAIT_SECONDS = 5
# The key polls the console makes before each rest (empty_polls_before_rest).
QUICK_POLLS_BEFORE_REST = 64
# Text the fake screen shows while the program waits on it.
FAKE_SCREEN_TEXT = b"Press any key to continue"


class NotWaiting(Exception):
    """The program is not where a waiting figure can be taken."""


def process_state(pid):
    try:
        return open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()[0]
    except OSError:
        return "gone"


def expect_waiting(pid, fd, shown, what):
    """Raises NotWaiting unless process `pid` still runs, sleeping or
    running, and the terminal `fd` shows the fake screen (`shown`, the bytes
    of its last screen) with nothing written since."""
    try:
        ended, status = os.waitpid(pid, os.WNOHANG)
    except ChildProcessError:  # strace's child, not ours
        ended, status = 0, 0
    state = process_state(pid)
    # t: held by strace at a system call
    if ended or state not in ("S", "R", "t"):
        detail = f"wait status {status}" if ended else f"state {state}"
        raise NotWaiting(f"{what}: the program is not running ({detail})")
    if FAKE_SCREEN_TEXT not in shown:
        raise NotWaiting(f"{what}: the terminal does not show the fake screen")
    if select.select([fd], [], [], 0)[0]:
        raise NotWaiting(f"{what}: the program wrote to the terminal while it should wait")


def start(prefix=(), command=None):
    pid, fd = pty.fork()
    if pid == 0:
        os.environ.update(TERM="xterm-256color", COLORTERM="truecolor", LANG="C.UTF-8")
        command = [*prefix, *(command or [PROGRAM])]
        os.execvp(command[0], command)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    return pid, fd


def writes(pid):
    with open(f"/proc/{pid}/io") as f:
        return int(next(l for l in f if l.startswith("syscw")).split()[1])


def cpu(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def voluntary_switches(pid):
    with open(f"/proc/{pid}/status") as f:
        return int(next(l for l in f if l.startswith("voluntary_ctxt_switches")).split()[1])


# What the pseudo-terminal answers, as a terminal with a black background and
# a white cursor would: its colours, then its device attributes.
ANSWERS = ((b"\x1b]11;?\x07", b"\x1b]11;rgb:0000/0000/0000\x1b\\"),
           (b"\x1b]12;?\x07", b"\x1b]12;rgb:ffff/ffff/ffff\x1b\\"),
           (b"\x1b[c", b"\x1b[?62;22c"))


def read_until_quiet(fd, quiet=0.3):
    """The bytes written until `quiet` seconds pass without one, and when the
    first of them came. Queries of the terminal (the start asks for its
    colours, fenced by a device-attributes request) are answered as they
    come and left out of both: they are no screen."""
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
        now = time.monotonic()
        for query, answer in ANSWERS:
            if query in chunk:
                os.write(fd, answer)
                chunk = chunk.replace(query, b"")
        if chunk and first is None:
            first = now
        out += chunk


def one_run(report):
    t0 = time.monotonic()
    pid, fd = start()
    intro, t_intro_seen = read_until_quiet(fd)
    if t_intro_seen is None:
        raise NotWaiting("the program showed no intro")
    # the intro arrives in one write, so its first byte dates it
    t_intro = t_intro_seen - t0
    w0 = writes(pid)
    t_key = time.monotonic()
    os.write(fd, b"a")
    fake, t_first = read_until_quiet(fd)
    latency = (t_first - t_key) * 1000
    w1 = writes(pid)
    expect_waiting(pid, fd, fake, "before the wait")
    c0, v0 = cpu(pid), voluntary_switches(pid)
    if report:
        time.sleep(WAIT_SECONDS)
    c1, v1 = cpu(pid), voluntary_switches(pid)
    expect_waiting(pid, fd, fake, "after the wait")
    os.write(fd, b"b")
    reveal, _ = read_until_quiet(fd)
    os.waitpid(pid, 0)
    if report:
        print(f"intro:  {len(intro):5d} bytes, {w0} write calls")
        print(f"fake:   {len(fake):5d} bytes, {w1 - w0} write calls")
        print(f"reveal: {len(reveal):5d} bytes (with the hand-back)")
        print(f"whole run: {len(intro) + len(fake) + len(reveal)} bytes")
        print(f"CPU during a {WAIT_SECONDS} s wait: {(c1 - c0) / WAIT_SECONDS * 100:.2f}% of one core")
        print(f"wakeups during the wait: {(v1 - v0) / WAIT_SECONDS:.1f} per second (goal 0)")
    return latency, t_intro * 1000


def three_screens(command):
    """The bytes `command` writes for the intro, the answer to the first key
    and the answer to the second (the last screen and the hand-back)."""
    pid, fd = start(command=command)
    intro, _ = read_until_quiet(fd)
    os.write(fd, b"a")
    fake, _ = read_until_quiet(fd)
    os.write(fd, b"b")
    reveal, _ = read_until_quiet(fd)
    os.waitpid(pid, 0)
    os.close(fd)
    return intro, fake, reveal


def shown(screens):
    """What the terminal shows after each of `screens`, as the tests' model
    of a terminal reads them; fails on any sequence it cannot take."""
    read = subprocess.run([READER, "terminal", *(str(len(s)) for s in screens)],
                          input=b"".join(screens), capture_output=True)
    if read.returncode != 0:
        raise NotWaiting(read.stderr.decode().strip())
    return [json.loads(line) for line in read.stdout.splitlines()]


def versus_tput():
    """Bytes per screen of the program and of the tput peer drawing the same
    screens (given the fake screen the program showed), and their ratios.
    Fails if the peer's screens do not hold the program's text, or, for the
    intro and the fake screen, its backgrounds: the last screen's text
    stands on the terminal's own background in both, which the program
    may name as a colour of its own."""
    ours = three_screens([PROGRAM])
    our_screens = shown(ours)
    fake = our_screens[1]
    row, column, _ = fake["cursor"]
    theirs = three_screens(["bash", TPUT_PEER, str(row), str(column), *fake["text"]])
    their_screens = shown(theirs)
    for k, name in enumerate(("intro", "fake screen", "last screen")):
        for part in ("text", "backgrounds")[:2 if k < 2 else 1]:
            if our_screens[k][part] != their_screens[k][part]:
                raise NotWaiting(f"the tput peer's {name} differs from ours in its {part}")
    print("bytes, quibbletrap / tput peer:")
    for name, a, b in zip(("intro", "fake", "reveal"), ours, theirs):
        print(f"  {name:7s} {len(a):5d} / {len(b):5d} = {len(a) / len(b):.2f}x")
    a, b = sum(map(len, ours)), sum(map(len, theirs))
    print(f"  whole   {a:5d} / {b:5d} = {a / b:.2f}x, goal <= 1x: {'met' if a <= b else 'NOT met'}")


def traced_program(tracer):
    """The pid of the program that strace `tracer` started."""
    children = []
    for task in os.listdir(f"/proc/{tracer}/task"):
        with open(f"/proc/{tracer}/task/{task}/children") as f:
            children += [int(c) for c in f.read().split()]
    if len(children) != 1:
        raise NotWaiting(f"strace runs {len(children)} programs, not one")
    return children[0]


def syscalls_during_wait():
    """The system calls per second that the waiting program makes, from a run
    under strace: the calls that start inside the wait's window; and the
    calls of the whole run, from its exec to its exit."""
    if shutil.which("strace") is None:
        return None
    with tempfile.TemporaryDirectory() as scratch:
        log = os.path.join(scratch, "trace")
        pid, fd = start(("strace", "-f", "-ttt", "-qq", "-o", log))
        read_until_quiet(fd)
        os.write(fd, b"a")
        fake, _ = read_until_quiet(fd)
        program = traced_program(pid)
        expect_waiting(program, fd, fake, "before the traced wait")
        t0 = time.time()
        time.sleep(WAIT_SECONDS)
        t1 = time.time()
        expect_waiting(program, fd, fake, "after the traced wait")
        os.write(fd, b"b")
        read_until_quiet(fd)
        os.waitpid(pid, 0)
        whole_run, polls, calls = traced_calls(log, t0, t1)
    return calls / (t1 - t0), whole_run, polls


def traced_calls(log, t0=0.0, t1=0.0):
    """From the log of `strace -f -ttt -qq`: the number of system calls, of
    them polls, and those that started between the times `t0` and `t1`."""
    calls = polls = between = 0
    with open(log) as f:
        for line in f:
            fields = line.split(None, 2)
            if len(fields) != 3 or fields[2].startswith(("+++", "---", "<...")):
                continue  # an exit, a signal, or the end of a call already counted
            calls += 1
            polls += fields[2].startswith("poll(")
            between += t0 <= float(fields[1]) < t1
    return calls, polls, between


def main():
    try:
        runs = [one_run(True)] + [one_run(False) for _ in range(10)]
        calls = syscalls_during_wait()
        versus_tput()
    except NotWaiting as e:
        sys.exit(f"measure.py: FAILED: {e}; no waiting figure is valid")
    if calls is None:
        print("system calls during the wait: not measured (no strace)")
    else:
        print(f"system calls during the wait: {calls[0]:.1f} per second (goal 0)")
        print(f"system calls in the whole run: {calls[1]}, of them {calls[2]} polls")
        # The console polls for a key many times before each rest; only the
        # first poll of such a run may ask the kernel.
        if calls[2] >= QUICK_POLLS_BEFORE_REST:
            sys.exit(f"measure.py: FAILED: {calls[2]} polls in the whole run: "
                     "the key polls before a rest are system calls again")
    print(f"key-to-screen latency, median of {len(runs)} runs: "
          f"{statistics.median(r[0] for r in runs):.2f} ms")
    print(f"start to intro, median: {statistics.median(r[1] for r in runs):.1f} ms")


if __name__ == "__main__":
    main()
