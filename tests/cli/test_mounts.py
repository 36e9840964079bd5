"""Mount points below the start, in a mount namespace of the test's own
(needs root; skipped where mounting is not allowed)."""

import ctypes
import json
import os
import subprocess
import unittest

from cli_fixture import TempTree, fs_bytes, reference_walk, run, scan_json

CLONE_NEWNS = 0x00020000


def private_mount_namespace():
    """Moves this test process into a mount namespace of its own, so that its
    mounts are seen by nobody else; False where that is not allowed."""
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.unshare(CLONE_NEWNS) != 0:
        return False
    return subprocess.run(["mount", "--make-rprivate", "/"], capture_output=True).returncode == 0


def mount(*args):
    return subprocess.run(["mount", *args], capture_output=True).returncode == 0


@unittest.skipUnless(os.geteuid() == 0 and private_mount_namespace(), "cannot mount here (needs root)")
class MountPointsBelowTheStart(unittest.TestCase):
    def setUp(self):
        self.tree = TempTree()
        self.addCleanup(self.tree.cleanup)  # after the mounts are gone: cleanups run last first
        t = self.tree
        content = os.urandom(1024 * 1024 + 3)
        for folder in ("own", "src", "inner/doc", "ram", "disk", "procfs"):
            os.makedirs(t.path(folder))
        with open(t.path("disk.img"), "wb") as image:
            image.truncate(16 * 1024 * 1024)
        try:
            made = subprocess.run(["mkfs.ext4", "-q", "-F", t.path("disk.img")], capture_output=True).returncode == 0
        except FileNotFoundError:
            made = False
        if not made:
            self.skipTest("cannot make an ext4 file system here")
        for args, at in ((["--bind", t.path("src")], "inner/doc"), (["-t", "tmpfs", "tmpfs"], "ram"),
                         (["-o", "loop", t.path("disk.img")], "disk"), (["-t", "proc", "proc"], "procfs")):
            if not mount(*args, t.path(at)):
                self.skipTest(f"cannot mount {at} here")
            self.addCleanup(subprocess.run, ["umount", "-l", t.path(at)], capture_output=True)
        for copy in ("own/x.bin", "src/x.bin", "ram/x.bin", "disk/x.bin"):
            with open(t.path(copy), "wb") as f:
                f.write(content)
        with open(t.path("inner/i.bin"), "wb") as f:
            f.write(b"i" * 500)

    def test_scan_totals_equal_a_walk_that_stops_at_mount_points(self):
        report = scan_json(self.tree.root, "--folders")
        expected = reference_walk(self.tree.root)
        got = {fs_bytes(r["key"]): (r["size"], r["files"]) for r in report["records"]}
        self.assertEqual(got, expected)
        self.assertNotIn(os.fsencode(self.tree.path("inner/doc/")), got)
        self.assertEqual(got[os.fsencode(self.tree.path("inner/"))], (500, 1))

    def test_the_duplicate_search_enters_the_second_disk_but_not_tmpfs_proc_or_a_bind_mount(self):
        result = run("dupes", "--no-min-size", "--include-empty", "--format", "json", self.tree.root)
        self.assertEqual(result.returncode, 0, result.stderr)
        groups = [sorted(g["files"]) for g in json.loads(result.stdout)["groups"]]
        self.assertEqual(groups, [sorted(self.tree.path(p) for p in ("own/x.bin", "src/x.bin", "disk/x.bin"))])


if __name__ == "__main__":
    unittest.main()
