#!/usr/bin/env python3
"""scripts/release, as a packager and a downloader meet it.

The tree is checked out twice, at two different paths, and each checkout
writes its release in turn, with a different umask, locale and time zone:
the two dist/ folders must be the same byte for byte, and no file in them
(nor any file inside an archive, nor the page's module) may carry the path
of either checkout. Then the release itself: SHA256SUMS, the .deb's files,
owners, modes and lintian's verdict, the tarball's static and stripped
program, the zip's files, and every size the README gives.

Usage: release_test.py SOURCE_DIR WORK_DIR
"""
import base64
import gzip
import hashlib
import io
import os
import re
import shutil
import subprocess
import sys
import tarfile
import zipfile

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def checkout(source, destination, umask):
    """The tracked files of SOURCE as they are now, at DESTINATION, written
    now and with the modes that a checkout under UMASK gives them."""
    listing = subprocess.run(["git", "-C", source, "ls-files", "-s", "-z"], check=True,
                             capture_output=True).stdout.split(b"\0")
    for entry in filter(None, listing):
        meta, name = entry.split(b"\t", 1)
        mode, name = meta.split()[0], os.fsdecode(name)
        origin, target = os.path.join(source, name), os.path.join(destination, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        if mode == b"120000":
            os.symlink(os.readlink(origin), target)
            continue
        shutil.copyfile(origin, target)
        os.chmod(target, (0o777 if mode == b"100755" else 0o666) & ~umask)


def release(tree, umask, locale, zone, epoch):
    environment = dict(os.environ, LC_ALL=locale, LANG=locale, TZ=zone,
                       SOURCE_DATE_EPOCH=epoch, RELEASE_JOBS=os.environ.get("RELEASE_JOBS", "4"))
    result = subprocess.run(["sh", "-c", f"umask {umask} && exec scripts/release"], cwd=tree,
                            env=environment, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"scripts/release failed in {tree}:\n{result.stdout}{result.stderr}")
    return os.path.join(tree, "dist")


def members(path, data):
    """Each file inside an archive of the release, by name, with its bytes."""
    found = {}
    if path.endswith(".zip"):
        with zipfile.ZipFile(io.BytesIO(data)) as archive:
            for info in archive.infolist():
                found[info.filename] = archive.read(info)
    elif path.endswith(".tar.gz"):
        with tarfile.open(fileobj=io.BytesIO(data)) as archive:
            for info in archive.getmembers():
                if info.isfile():
                    found[info.name] = archive.extractfile(info).read()
    elif path.endswith(".deb"):
        contents = subprocess.run(["dpkg-deb", "--fsys-tarfile", path], check=True,
                                  capture_output=True).stdout
        control = subprocess.run(["dpkg-deb", "--ctrl-tarfile", path], check=True,
                                 capture_output=True).stdout
        for tar in (contents, control):
            with tarfile.open(fileobj=io.BytesIO(tar)) as archive:
                for info in archive.getmembers():
                    if info.isfile():
                        found[info.name] = archive.extractfile(info).read()
    for name, content in list(found.items()):
        if name.endswith(".gz"):
            found[name + " (unpacked)"] = gzip.decompress(content)
    return found


def page_module(page):
    """The page's WebAssembly module, unpacked from its base64 and gzip."""
    for run in re.findall(rb"[A-Za-z0-9+/=]{4096,}", page):
        content = base64.b64decode(run)
        if content[:2] == b"\x1f\x8b":
            return gzip.decompress(content)
    return None


def compare(first, second):
    names = sorted(os.listdir(first))
    check(names == sorted(os.listdir(second)),
          f"the two releases hold different files: {names} and {sorted(os.listdir(second))}")
    for name in names:
        a = open(os.path.join(first, name), "rb").read()
        b = open(os.path.join(second, name), "rb").read()
        if a == b:
            continue
        inside_a = members(os.path.join(first, name), a)
        inside_b = members(os.path.join(second, name), b)
        differing = sorted(n for n in set(inside_a) | set(inside_b)
                           if inside_a.get(n) != inside_b.get(n))
        check(False, f"{name} differs between the two checkouts"
              + (f", in {differing}" if differing else ""))


def carries_no_path(dist, paths):
    for name in sorted(os.listdir(dist)):
        path = os.path.join(dist, name)
        data = open(path, "rb").read()
        contents = {name: data, **{f"{name}: {m}": c for m, c in members(path, data).items()}}
        for label, content in list(contents.items()):
            if label.endswith("quibbletrap.html"):
                module = page_module(content)
                if check(module is not None, f"{label}: no module found in the page"):
                    contents[f"{label}: its module"] = module
        for label, content in contents.items():
            for checkout_path in paths:
                check(checkout_path.encode() not in content,
                      f"{label} carries the checkout's path {checkout_path}")


def check_sums(dist):
    listed = {}
    for line in open(os.path.join(dist, "SHA256SUMS")):
        digest, name = line.rstrip("\n").split("  ", 1)
        listed[name] = digest
    files = sorted(n for n in os.listdir(dist) if n != "SHA256SUMS")
    check(sorted(listed) == files, f"SHA256SUMS lists {sorted(listed)}, dist/ holds {files}")
    for name in files:
        digest = hashlib.sha256(open(os.path.join(dist, name), "rb").read()).hexdigest()
        check(listed.get(name) == digest, f"SHA256SUMS has the wrong sum for {name}")


def check_deb(deb, version, epoch):
    contents = subprocess.run(["dpkg-deb", "--fsys-tarfile", deb], check=True,
                              capture_output=True).stdout
    with tarfile.open(fileobj=io.BytesIO(contents)) as archive:
        entries = archive.getmembers()
    files = {e.name.lstrip("./"): e for e in entries if e.isfile()}
    expected = {
        "usr/games/quibbletrap": 0o755,
        "usr/share/man/man6/quibbletrap.6.gz": 0o644,
        "usr/share/quibbletrap/quibbletrap.html": 0o644,
        "usr/share/quibbletrap/DIDIDUZE.COM": 0o644,
        "usr/share/quibbletrap/quibbletrap.exe": 0o644,
        "usr/share/doc/quibbletrap/copyright": 0o644,
        "usr/share/doc/quibbletrap/changelog.gz": 0o644,
        "usr/share/lintian/overrides/quibbletrap": 0o644,
    }
    check(sorted(files) == sorted(expected), f"the .deb holds {sorted(files)}")
    for name, mode in expected.items():
        if name in files:
            check(files[name].mode == mode, f"the .deb's {name} has mode {files[name].mode:o}")
    for entry in entries:
        check((entry.uid, entry.gid, entry.uname, entry.gname) == (0, 0, "root", "root")
              and entry.mtime == int(epoch),
              f"the .deb's {entry.name}: owner {entry.uname}:{entry.gname}, time {entry.mtime}")
    fields = subprocess.run(["dpkg-deb", "--field", deb, "Package", "Version", "Depends"],
                            check=True, capture_output=True, text=True).stdout
    check(f"Version: {version}\n" in fields, f"the .deb's control says {fields}")
    copyright_file = members(deb, open(deb, "rb").read())["./usr/share/doc/quibbletrap/copyright"]
    check(b"Dmitry Bolkhovityanov" in copyright_file and b"License: font" in copyright_file,
          "the .deb's copyright file lacks the font's licence")
    lintian = subprocess.run(["lintian", "--fail-on", "error,warning", deb],
                             capture_output=True, text=True)
    check(lintian.returncode == 0,
          f"lintian finds errors or warnings in the .deb:\n{lintian.stdout}{lintian.stderr}")


def check_tarball(tarball, version, epoch, work):
    top = f"quibbletrap-{version}-linux-x86_64"
    with tarfile.open(tarball) as archive:
        entries = archive.getmembers()
        names = [e.name for e in entries]
        check(names == sorted(names), f"the tarball's entries are not sorted: {names}")
        check(names == [top] + [f"{top}/{n}" for n in
                                ["LICENSE", "LICENSE.font", "README.md", "quibbletrap",
                                 "quibbletrap.6"]],
              f"the tarball holds {names}")
        for entry in entries:
            check((entry.uid, entry.gid, entry.mtime) == (0, 0, int(epoch)),
                  f"the tarball's {entry.name}: owner {entry.uid}:{entry.gid}, time {entry.mtime}")
        font_notice = archive.extractfile(f"{top}/LICENSE.font").read()
        check_page(os.path.join(os.path.dirname(tarball), "quibbletrap.html"), font_notice)
        program = os.path.join(work, "tarball-program")
        with open(program, "wb") as out:
            out.write(archive.extractfile(f"{top}/quibbletrap").read())
    os.chmod(program, 0o755)
    headers = subprocess.run(["readelf", "--program-headers", "--sections", "--dynamic",
                              "--wide", program], check=True, capture_output=True, text=True).stdout
    check("INTERP" not in headers and "(NEEDED)" not in headers,
          "the tarball's program is not static")
    check(".symtab" not in headers and ".debug" not in headers,
          "the tarball's program is not stripped")
    answer = subprocess.run([program, "--version"], capture_output=True, text=True).stdout
    check(answer == f"quibbletrap {version}\n", f"the tarball's program says {answer!r}")


def check_page(path, font_notice):
    """The page draws with the embedded font, so it carries the font's notice
    (the tarball's LICENSE.font) whole."""
    page = open(path, "rb").read()
    check(font_notice.strip() != b"" and font_notice.strip() in page,
          "the page lacks the font's licence notice")


def check_zip(path):
    with zipfile.ZipFile(path) as archive:
        names = archive.namelist()
        check(names == ["LICENSE.txt", "README.txt", "quibbletrap.exe"], f"the zip holds {names}")
        readme = archive.read("README.txt") if "README.txt" in names else b""
        check(readme.count(b"\r\n") == readme.count(b"\n") > 0,
              "the zip's README.txt does not have Windows line ends")
        check(b"Dmitry Bolkhovityanov" in archive.read("LICENSE.txt"),
              "the zip's LICENSE.txt lacks the font's licence")


# Every "N KB" in the README, and the file it measures. The DOS section's
# figures are kept by tests/dos, which measures the .COM in the emulator,
# and a benchmark's goal is not a figure of the release.
KILOBYTE_FIGURES = [
    (r"`quibbletrap_[^`]*\.deb`[^|]*\| about (\d+) KB", r"quibbletrap_.*\.deb"),
    (r"`quibbletrap-[^`]*\.tar\.gz`[^|]*\| about (\d+) KB", r".*\.tar\.gz"),
    (r"`quibbletrap-[^`]*\.zip`[^|]*\| about (\d+) KB", r".*\.zip"),
    (r"`quibbletrap\.html`[^|]*\| about (\d+) KB", r"quibbletrap\.html"),
    (r"`DIDIDUZE\.COM`[^|]*\| about (\d+) KB", r"DIDIDUZE\.COM"),
    (r"`build/web/quibbletrap\.html`, about (\d+) KB", r"quibbletrap\.html"),
    (r"`build/windows/quibbletrap\.exe`, about (\d+) KB", r"quibbletrap\.exe"),
]


def check_readme_figures(readme, dist, deb):
    text = open(readme).read()
    sizes = {name: os.path.getsize(os.path.join(dist, name)) for name in os.listdir(dist)}
    for name, content in members(deb, open(deb, "rb").read()).items():
        sizes[os.path.basename(name)] = len(content)
    claimed = 0
    for pattern, file_pattern in KILOBYTE_FIGURES:
        for match in re.finditer(pattern, text):
            claimed += 1
            figure = int(match.group(1))
            file = next((n for n in sorted(sizes) if re.fullmatch(file_pattern, n)), None)
            if not check(file is not None, f"README: no file in the release for {match.group(0)}"):
                continue
            kib = sizes[file] / 1024
            check(abs(kib - figure) <= max(1, figure / 10),
                  f"README says {match.group(0)!r}, but {file} is {sizes[file]} bytes ({kib:.1f} KB)")
    outside_dos = re.sub(r"\n### DOS\n.*?(?=\n##)", "", text, flags=re.S)
    every = re.findall(r"\d+ KB(?! goal)", outside_dos)
    check(claimed == len(every),
          f"README has {len(every)} KB figures outside its DOS section and {claimed} are checked: "
          "give each new one its pattern in KILOBYTE_FIGURES")


def main():
    source, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    first = os.path.join(work, "first", "quibbletrap")
    second = os.path.join(work, "second", "a", "deeper", "checkout-2")
    checkout(source, first, 0o022)
    checkout(source, second, 0o077)
    epoch = subprocess.run(["git", "-C", source, "log", "-1", "--format=%ct"], check=True,
                           capture_output=True, text=True).stdout.strip()
    dist_first = release(first, "022", "C.UTF-8", "UTC", epoch)
    dist_second = release(second, "077", "C", "XXX-13:45", epoch)

    version = re.search(r"project\(quibbletrap VERSION ([0-9.]+)",
                        open(os.path.join(source, "CMakeLists.txt")).read()).group(1)
    expected = sorted(["DIDIDUZE.COM", "SHA256SUMS", "quibbletrap.html",
                       f"quibbletrap-{version}-linux-x86_64.tar.gz",
                       f"quibbletrap-{version}-windows.zip", f"quibbletrap_{version}_amd64.deb"])
    check(sorted(os.listdir(dist_first)) == expected,
          f"dist/ holds {sorted(os.listdir(dist_first))}, not {expected}")
    compare(dist_first, dist_second)
    carries_no_path(dist_first, [first, second, work])
    check_sums(dist_first)
    deb = os.path.join(dist_first, f"quibbletrap_{version}_amd64.deb")
    if check(os.path.exists(deb), f"no {os.path.basename(deb)} in dist/"):
        check_deb(deb, version, epoch)
        check_readme_figures(os.path.join(source, "README.md"), dist_first, deb)
    tarball = os.path.join(dist_first, f"quibbletrap-{version}-linux-x86_64.tar.gz")
    if check(os.path.exists(tarball), f"no {os.path.basename(tarball)} in dist/"):
        check_tarball(tarball, version, epoch, work)
    windows = os.path.join(dist_first, f"quibbletrap-{version}-windows.zip")
    if check(os.path.exists(windows), f"no {os.path.basename(windows)} in dist/"):
        check_zip(windows)

    for failure in failures:
        print(f"FAIL: {failure}")
    if failures:
        sys.exit(1)
    print(f"release: two checkouts gave the same {len(os.listdir(dist_first))} files")
    shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
