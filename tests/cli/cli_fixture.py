"""Shared pieces of the CLI end-to-end tests: the binary, fixture trees and
an independent walk to compare with."""

import json
import os
import pty
import re
import select
import signal
import stat
import subprocess
import tempfile

CLI = os.environ.get("SPACELENS_CLI", "spacelens-cli")


def run(*args, **kwargs):
    return subprocess.run([CLI, *args], capture_output=True, timeout=120, **kwargs)


def scan_json(path, *extra):
    result = run("scan", "--json", *extra, path)
    assert result.returncode == 0, result.stderr.decode()
    return json.loads(result.stdout.decode("utf-8"))


def interrupted_run(args, env=None, sig=signal.SIGINT):
    """Runs the CLI with stderr on a pseudo-terminal, so that it shows its
    progress line, and sends Ctrl-C (or sig) once that line tells that the
    work runs. Gives (exit code, stdout, the first progress text, the rest of
    stderr)."""
    controller, terminal = pty.openpty()
    process = subprocess.Popen([CLI, *args], stdout=subprocess.PIPE, stderr=terminal, env=env)
    os.close(terminal)
    try:
        if not select.select([controller], [], [], 30)[0]:
            process.kill()
            raise AssertionError("no progress line")
        progress = os.read(controller, 4096).decode("utf-8", "replace")
        process.send_signal(sig)
        out, _ = process.communicate(timeout=60)
        rest = b""
        while select.select([controller], [], [], 0.2)[0]:
            try:
                chunk = os.read(controller, 4096)
            except OSError:  # the terminal is gone with the process
                break
            if not chunk:
                break
            rest += chunk
        return process.returncode, out, progress, rest.decode("utf-8", "replace")
    finally:
        os.close(controller)


def as_nobody():
    """The command prefix that runs a program as an ordinary user where the
    tests run as root (who reads everything)."""
    return ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] if os.geteuid() == 0 else []


def many_folders(tree, count=2400):
    """Enough folders that a walk on one thread is still running when Ctrl-C comes."""
    for a in range(count // 40):
        for b in range(40):
            os.makedirs(tree.path(f"d{a}/e{b}"))


def fs_bytes(text):
    """A JSON string back to the file name bytes it stands for."""
    return text.encode("utf-8", "surrogateescape")


def make_file(path, size):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.truncate(size)


def mount_points():
    """The mount points of the mount table, as byte paths."""
    points = set()
    with open("/proc/self/mountinfo", "rb") as table:
        for line in table:
            field = line.split(b" ")[4]
            points.add(re.sub(rb"\\([0-7]{3})", lambda m: bytes([int(m.group(1), 8)]), field))
    return points


def reference_walk(top):
    """Per folder: (size, files) of everything below it that is not a
    folder, links not followed, mount points below it (other file systems,
    bind mounts) left out. A file with several paths (hard links) counts
    once, at its first path in a sequential walk: a folder's own files in
    listing order, then its subfolders in listing order."""
    top = os.fsencode(top)
    device = os.lstat(top).st_dev
    mounts = mount_points()
    own = {}
    seen = set()

    def visit(folder):
        size = files = 0
        try:
            entries = list(os.scandir(folder))
        except OSError:
            entries = []
        subfolders = []
        for entry in entries:
            st = entry.stat(follow_symlinks=False)
            if stat.S_ISDIR(st.st_mode):
                path = os.path.join(folder, entry.name)
                if st.st_dev == device and path not in mounts:
                    subfolders.append(path)
            else:
                if st.st_nlink > 1:
                    if (st.st_dev, st.st_ino) in seen:
                        continue
                    seen.add((st.st_dev, st.st_ino))
                size += st.st_size
                files += 1
        own[folder] = (size, files)
        for path in subfolders:
            visit(path)

    visit(top)
    top_key = top.rstrip(b"/") + b"/"
    totals = {folder.rstrip(b"/") + b"/": [0, 0] for folder in own}
    for folder, (size, files) in own.items():
        key = folder.rstrip(b"/") + b"/"
        while True:
            totals[key][0] += size
            totals[key][1] += files
            if key == top_key:
                break
            key = key[:key.rstrip(b"/").rfind(b"/") + 1]
    return {key: tuple(value) for key, value in totals.items()}


class TempTree:
    def __init__(self):
        self._dir = tempfile.TemporaryDirectory(prefix="spacelens-cli-")
        self.root = os.path.realpath(self._dir.name)

    def path(self, relative):
        return os.path.join(self.root, relative)

    def file(self, relative, size):
        make_file(self.path(relative), size)

    def cleanup(self):
        for folder, dirs, _ in os.walk(self.root):
            for d in dirs:
                p = os.path.join(folder, d)
                if not os.path.islink(p):
                    os.chmod(p, 0o755)
        self._dir.cleanup()
