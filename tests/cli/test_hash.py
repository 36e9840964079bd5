"""spacelens-cli hash: digests that agree with the standard tools."""
import hashlib
import os
import random
import subprocess
import tempfile
import unittest
import zlib

CLI = os.environ.get("SPACELENS_CLI", "spacelens-cli")

BIT_REVERSED = bytes(int(f"{b:08b}"[::-1], 2) for b in range(256))


def crc32_bzip2(data):
    """CRC-32/BZIP2 through zlib's reflected CRC-32: both bit orders reversed."""
    reflected = zlib.crc32(data.translate(BIT_REVERSED)) & 0xFFFFFFFF
    value = int(f"{reflected:032b}"[::-1], 2)
    return value.to_bytes(4, "little").hex()  # least significant byte first


def run(*args):
    return subprocess.run([CLI, "hash", *args], capture_output=True)


class HashCommand(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        rnd = random.Random(5)
        sizes = [0, 1, 55, 56, 63, 64, *range(111, 129), 65536, 10 * 1024 * 1024 + 1]
        cls.files = {}
        for size in sizes:
            path = os.path.join(cls.tmp.name, f"f{size}")
            data = rnd.randbytes(size)
            with open(path, "wb") as f:
                f.write(data)
            cls.files[path] = data

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def digests(self, method):
        out = run("-m", method, *self.files)
        self.assertEqual(out.returncode, 0, out.stderr)
        lines = out.stdout.decode().splitlines()
        self.assertEqual(len(lines), len(self.files))
        return lines

    def test_sha_digests_agree_with_hashlib_and_coreutils(self):
        for method in ("sha1", "sha256", "sha512"):
            expected = [f"{hashlib.new(method, d).hexdigest()}  {p}" for p, d in self.files.items()]
            self.assertEqual(self.digests(method), expected, method)
        coreutils = subprocess.run(["sha256sum", *self.files], capture_output=True, text=True)
        self.assertEqual(self.digests("sha256"), coreutils.stdout.splitlines())

    def test_crc32_agrees_with_an_independent_bzip2_crc(self):
        self.assertEqual(crc32_bzip2(b"123456789"), "181989fc")
        expected = [f"{crc32_bzip2(d)}  {p}" for p, d in self.files.items()]
        self.assertEqual(self.digests("crc32"), expected)
        default = run(*self.files)
        self.assertEqual(default.stdout.decode().splitlines(), expected)

    def test_bad_input(self):
        bad_method = run("-m", "md5", next(iter(self.files)))
        self.assertEqual(bad_method.returncode, 2)
        self.assertIn("md5", bad_method.stderr.decode())
        self.assertEqual(run().returncode, 2)
        missing = os.path.join(self.tmp.name, "missing")
        out = run(missing, next(iter(self.files)))
        self.assertEqual(out.returncode, 1)
        self.assertIn(missing, out.stderr.decode())
        self.assertEqual(len(out.stdout.decode().splitlines()), 1)


if __name__ == "__main__":
    unittest.main()
