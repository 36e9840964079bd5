"""Honest exit codes and notes: parts that could not be read, start folders
that cannot be read, files that are no files, filters that find nothing."""

import hashlib
import json
import os
import subprocess
import unittest

from cli_fixture import CLI, TempTree, as_nobody, run

MB = 1024 * 1024


def run_as_nobody(*args):
    return subprocess.run(as_nobody() + [CLI, *args], capture_output=True, timeout=120,
                          env={**os.environ, "LC_ALL": "C.UTF-8"})


class UnreadableParts(unittest.TestCase):
    def setUp(self):
        self.tree = TempTree()
        t = self.tree
        os.chmod(t.root, 0o755)
        os.makedirs(t.path("open"))
        for name in ("a", "b"):
            with open(t.path(f"open/{name}.bin"), "wb") as f:
                f.write(b"\x33" * (MB + 1))
        self.locked = [t.path(f"locked{i}") for i in range(7)]
        for folder in self.locked:
            os.makedirs(folder)
            with open(os.path.join(folder, "hidden.bin"), "wb") as f:
                f.write(b"\x33" * (MB + 1))
            os.chmod(folder, 0)

    def tearDown(self):
        self.tree.cleanup()

    def test_skipped_folders_are_named_at_the_end_and_exit_with_1(self):
        for args in (["scan", "--json"], ["dupes", "--format", "json"], ["oneclick", "--json"]):
            with self.subTest(command=args[0]):
                result = run_as_nobody(*args, self.tree.root)
                self.assertEqual(result.returncode, 1, result.stderr)
                json.loads(result.stdout)  # the result stands
                err = result.stderr.decode()
                self.assertIn("spacelens-cli: 7 Ordner konnten nicht gelesen werden und fehlen im Ergebnis:", err)
                for folder in self.locked[:5]:
                    self.assertIn(f"  {folder}/ (Zugriff verweigert)\n", err)
                self.assertNotIn(self.locked[5], err)
                self.assertIn("  und 2 weitere\n", err)
        dupes = json.loads(run_as_nobody("dupes", "--format", "json", self.tree.root).stdout)
        self.assertEqual([sorted(g["files"]) for g in dupes["groups"]],
                         [[self.tree.path("open/a.bin"), self.tree.path("open/b.bin")]])

    def test_an_unreadable_start_folder_is_refused_by_every_command(self):
        for command in ("scan", "dupes", "oneclick"):
            with self.subTest(command=command):
                result = run_as_nobody(command, self.locked[0])
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertEqual(result.stdout, b"")
                self.assertIn("Zugriff verweigert", result.stderr.decode())


class HashInput(unittest.TestCase):
    def test_files_of_the_kernel_are_read_to_their_end(self):
        with open("/proc/version", "rb") as f:
            content = f.read()
        result = run("hash", "-m", "sha256", "/proc/version")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.decode(), f"{hashlib.sha256(content).hexdigest()}  /proc/version\n")

    def test_fifos_devices_and_folders_are_refused(self):
        tree = TempTree()
        try:
            os.mkfifo(tree.path("pipe"))
            with open(tree.path("plain"), "wb") as f:
                f.write(b"abc")
            result = run("hash", tree.path("pipe"), "/dev/null", tree.root, tree.path("plain"))
            self.assertEqual(result.returncode, 1)
            self.assertEqual(result.stdout.decode().splitlines(), [f"73bb8c64  {tree.path('plain')}"])
            err = result.stderr.decode()
            self.assertIn(f"{tree.path('pipe')}: ist eine FIFO (benannte Pipe) und wird nicht gelesen", err)
            self.assertIn("/dev/null: ist ein Gerät und wird nicht gelesen", err)
            self.assertIn(f"{tree.root}: ist ein Ordner und wird nicht gelesen", err)
        finally:
            tree.cleanup()


class DupesInput(unittest.TestCase):
    def test_a_filter_that_can_match_nothing_is_refused(self):
        for text in ("", ";", " ", ",,"):
            with self.subTest(filter=text):
                result = run("dupes", "--filter", text, "/tmp")
                self.assertEqual(result.returncode, 2)
                self.assertIn(f'--filter erwartet mindestens eine Dateimaske (etwa *.jpg), nicht "{text}"',
                              result.stderr.decode())

    def test_empty_files_of_the_kernel_are_never_grouped(self):
        result = run("dupes", "--no-min-size", "--include-empty", "--format", "json", "/proc/sys/kernel")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(json.loads(result.stdout), {"groups": [], "found": 0})


if __name__ == "__main__":
    unittest.main()
