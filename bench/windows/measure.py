#!/usr/bin/env python3
"""quibbletrap.exe against its goals: the file's size (at most 200 KB) and
the DLLs it imports (Windows' own only), then under wine on its own Xvfb the
time from start to the intro on screen and the CPU it uses over 10 s of
waiting at the intro and at the fake screen (goal: none).

Usage: bench/windows/measure.py [BUILD_DIR]   (default build)
The wine prefix is the test suite's (BUILD_DIR/windows-test/wine-prefix);
it is made first if missing."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

SIZE_GOAL = 200 * 1024
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "msvcrt.dll", "advapi32.dll",
               "ntdll.dll", "shell32.dll"}
WAIT_SECONDS = 10
TICKS = os.sysconf("SC_CLK_TCK")


def imports(exe):
    out = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", exe], capture_output=True,
                         text=True, check=True).stdout
    return [line.split(":", 1)[1].strip() for line in out.splitlines() if "DLL Name:" in line]


def process_tree(root):
    """root and every process below it."""
    children = {}
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/stat") as f:
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
            children.setdefault(ppid, []).append(int(pid))
        except (OSError, IndexError, ValueError):
            pass
    found, todo = [], [root]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo.extend(children.get(pid, []))
    return found


def cpu_ticks(pids):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])  # utime + stime
        except (OSError, IndexError):
            pass
    return total


def wineserver_pids(prefix):
    pids = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                if b"wineserver" not in f.read():
                    continue
            with open(f"/proc/{pid}/environ", "rb") as f:
                if f"WINEPREFIX={prefix}".encode() in f.read().split(b"\0"):
                    pids.append(int(pid))
        except OSError:
            pass
    return pids


def screen_lit(display):
    """Whether any pixel of the screen is lit (the intro's text)."""
    shot = subprocess.run(["import", "-window", "root", "-depth", "8", "gray:-"],
                          capture_output=True, env={**os.environ, "DISPLAY": display}).stdout
    return any(shot)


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
    here = os.path.dirname(os.path.abspath(__file__))
    subprocess.run(["bash", os.path.join(here, "..", "..", "tests", "windows",
                                         "make_wine_prefix.sh"), base], check=True)
    folder = tempfile.mkdtemp(prefix="quibbletrap-bench-")
    prefix = os.path.join(folder, "prefix")
    subprocess.run(["cp", "-al", base, prefix], check=True)
    for name in ("system.reg", "user.reg", "userdef.reg", ".update-timestamp"):
        os.remove(os.path.join(prefix, name))
        shutil.copy(os.path.join(base, name), os.path.join(prefix, name))

    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x800x24",
                             "-nolisten", "tcp"], pass_fds=(write_fd,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    display = ":" + os.read(read_fd, 16).decode().strip()
    os.close(read_fd)
    env = {**os.environ, "DISPLAY": display, "WINEPREFIX": prefix, "WINEDEBUG": "-all",
           "WINEDLLOVERRIDES": "mscoree,mshtml="}
    wine = None
    try:
        subprocess.run(["wineserver", "-p30"], env=env, check=True)
        start = time.monotonic()
        wine = subprocess.Popen(["wine", exe], env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        while not screen_lit(display):
            if time.monotonic() - start > 120:
                raise SystemExit("the intro never appeared")
            time.sleep(0.02)
        print(f"start to the intro on screen: {(time.monotonic() - start) * 1000:.0f} ms "
              "(wine's own start-up included)")
        time.sleep(1)

        def measure(what):
            program = process_tree(wine.pid)
            servers = wineserver_pids(prefix)
            before, server_before = cpu_ticks(program), cpu_ticks(servers)
            time.sleep(WAIT_SECONDS)
            used = (cpu_ticks(program) - before) * 1000 // TICKS
            server = (cpu_ticks(servers) - server_before) * 1000 // TICKS
            print(f"CPU over {WAIT_SECONDS} s waiting at {what}: {used} ms in the program, "
                  f"{server} ms in wineserver (goal: 0)")

        measure("the intro (nothing blinks)")
        xdotool = {**os.environ, "DISPLAY": display}
        window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Quibbletrap$"],
                                env=xdotool, capture_output=True, text=True).stdout.split()
        subprocess.run(["xdotool", "windowfocus", "--sync", window[0]], env=xdotool)
        subprocess.run(["xdotool", "key", "space"], env=xdotool)
        time.sleep(1)
        measure("the fake screen (the cursor blinks)")
    finally:
        subprocess.run(["wineserver", "-k"], env=env)
        if wine:
            wine.wait(timeout=30)
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
