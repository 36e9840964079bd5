"""The output of every command arrives whole or the command says it failed:
signals, a full disk and a reader that goes away."""

import fcntl
import json
import os
import signal
import struct
import subprocess
import termios
import time
import unittest

from cli_fixture import CLI, TempTree, interrupted_run, many_folders

MB = 1024 * 1024


def bytes_waiting(fd):
    return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0]


class OutputTree(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tree = TempTree()
        many_folders(cls.tree)  # a --folders report of some 200 KB
        for name in ("a", "b"):
            with open(cls.tree.path(f"d0/{name}.bin"), "wb") as f:
                f.write(b"\x5a" * (MB + 7))

    @classmethod
    def tearDownClass(cls):
        cls.tree.cleanup()

    def test_a_signal_storm_against_a_slow_reader_never_tears_the_json(self):
        with subprocess.Popen([CLI, "scan", "--json", "--folders", self.tree.root],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE) as process:
            fd = process.stdout.fileno()
            deadline = time.monotonic() + 60
            while bytes_waiting(fd) < 65536:  # the pipe is full: the writer waits in write()
                self.assertLess(time.monotonic(), deadline, "the report never filled the pipe")
                time.sleep(0.01)
            out = b""
            while True:
                for _ in range(20):
                    process.send_signal(signal.SIGTERM)
                chunk = os.read(fd, 4096)
                if not chunk:
                    break
                out += chunk
                time.sleep(0.002)
            err = process.stderr.read()
            process.wait(timeout=60)
        report = json.loads(out)
        self.assertEqual(len(report["records"]), 1 + 2400 + 60)
        self.assertEqual(process.returncode, 143, err)
        self.assertIn("Abgebrochen.", err.decode())

    def test_a_full_disk_is_a_write_error_with_exit_code_1(self):
        file = self.tree.path("d0/a.bin")
        for args in (["scan", "--json", self.tree.root], ["scan", self.tree.root],
                     ["dupes", "--format", "json", self.tree.root], ["dupes", self.tree.root],
                     ["oneclick", "--json", self.tree.root], ["oneclick", self.tree.root], ["hash", file]):
            with self.subTest(args=args), open("/dev/full", "wb") as full:
                result = subprocess.run([CLI, *args], stdout=full, stderr=subprocess.PIPE, timeout=120)
                self.assertEqual(result.returncode, 1)
                self.assertIn("spacelens-cli: Schreibfehler: ", result.stderr.decode())

    def test_a_reader_that_goes_away_ends_the_command_quietly(self):
        def ignore_sigpipe():
            signal.signal(signal.SIGPIPE, signal.SIG_IGN)

        # The signal's default ends it; where it is ignored, the same code.
        for preexec, code in ((None, -signal.SIGPIPE), (ignore_sigpipe, 141)):
            with self.subTest(sigpipe="ignored" if preexec else "default"):
                with subprocess.Popen([CLI, "scan", "--json", "--folders", self.tree.root],
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE, preexec_fn=preexec) as process:
                    self.assertTrue(process.stdout.readline().startswith(b"{"))
                    process.stdout.close()
                    err = process.stderr.read()
                    process.wait(timeout=60)
                self.assertEqual(process.returncode, code)
                self.assertEqual(err, b"")

    def test_sigterm_cancels_with_143(self):
        code, out, progress, rest = interrupted_run(["scan", "--threads", "1", self.tree.root], sig=signal.SIGTERM)
        self.assertIn("Ordner werden gescannt", progress)
        self.assertEqual(code, 143)
        self.assertEqual(out, b"")
        self.assertIn("Abgebrochen.", rest)


if __name__ == "__main__":
    unittest.main()
