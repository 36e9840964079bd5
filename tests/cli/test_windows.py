"""spacelens-cli.exe (the mingw-w64 build, under Wine) gives on a fixture tree
what the Linux build gives: scan, dupes, oneclick and hash, with drive letters
and "\\" separators turned back into Linux paths, and the same exit codes.

Runs when SPACELENS_CLI_WINDOWS names the .exe (scripts/test-windows.sh sets
it, with SPACELENS_WINE and SPACELENS_CLI for the Linux build)."""

import json
import os
import random
import subprocess
import tempfile
import unittest

LINUX_CLI = os.environ.get("SPACELENS_CLI", "spacelens-cli")
WINDOWS_CLI = os.environ.get("SPACELENS_CLI_WINDOWS")
WINE = os.environ.get("SPACELENS_WINE", "wine64")
# Wine shows the Linux root as drive Z:.
DRIVE = "Z:"


def windows_path(path):
    return DRIVE + path.replace("/", "\\")


def linux_path(text):
    """A path the .exe printed, as the Linux build prints it."""
    if text.startswith(DRIVE + "\\"):
        return text[len(DRIVE):].replace("\\", "/")
    return text


def normalised(value):
    """Every path of a result in Linux form; the files of a group sorted, since
    two systems list a folder in their own order."""
    if isinstance(value, dict):
        result = {key: normalised(item) for key, item in value.items()}
        if isinstance(result.get("files"), list) and all(isinstance(f, str) for f in result["files"]):
            result["files"] = sorted(result["files"])
        return result
    if isinstance(value, list):
        return [normalised(item) for item in value]
    if isinstance(value, str):
        return linux_path(value)
    return value


def random_bytes(size, seed):
    return random.Random(seed).randbytes(size)


@unittest.skipUnless(WINDOWS_CLI, "SPACELENS_CLI_WINDOWS is not set: scripts/test-windows.sh runs this test")
class WindowsBuildGivesTheLinuxResults(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # Outside both systems' temporary folders, so that no file is in one
        # of them on one side only.
        parent = os.environ.get("SPACELENS_FIXTURE_PARENT") or os.getcwd()
        cls._dir = tempfile.TemporaryDirectory(prefix="spacelens-windows-", dir=parent)
        cls.root = os.path.realpath(cls._dir.name)
        cls.linux_tmp = tempfile.TemporaryDirectory(prefix="linux-tmp-", dir=parent)
        files = {
            # Each file its own size but the copies, so every list has one order.
            "docs/bericht.txt": random_bytes(1200, 1),
            "docs/kopie/bericht-kopie.txt": random_bytes(1200, 1),
            "docs/Übersicht.pdf": random_bytes(5003, 2),
            "media/film.mkv": random_bytes(3_000_000, 3),
            "media/archiv/film-kopie.mkv": random_bytes(3_000_000, 3),
            "media/archiv/film-anders.mkv": random_bytes(2_999_999, 4) + b"x",
            "media/musik.mp3": random_bytes(1_500_001, 5),
            "Fotos Ärger/bild.jpg": random_bytes(2222, 6),
            "Fotos Ärger/bild (2).jpg": random_bytes(2222, 6),
            "cache/Temp/sitzung.dat": random_bytes(700, 7),
            "cache/alt.tmp": random_bytes(333, 8),
            "cache/Temporary Files/eintrag.log": random_bytes(444, 9),
            "a/b/c/d/e/tief.txt": random_bytes(77, 10),
            "leer.txt": b"",
            "a/leer.txt": b"",
        }
        for relative, data in files.items():
            path = os.path.join(cls.root, relative)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
        with open(os.path.join(cls.root, "gross.iso"), "wb") as f:
            f.truncate(25_000_000)

    @classmethod
    def tearDownClass(cls):
        cls._dir.cleanup()
        cls.linux_tmp.cleanup()

    def run_both(self, *args, paths=()):
        """Runs the command on both builds; gives (linux, windows) results."""
        env = dict(os.environ, TMPDIR=self.linux_tmp.name, LC_ALL="C.UTF-8")
        linux = subprocess.run([LINUX_CLI, *args, *paths], capture_output=True, timeout=300, env=env)
        wine_env = dict(os.environ, WINEDEBUG="-all", LC_ALL="C.UTF-8")
        windows = subprocess.run([WINE, WINDOWS_CLI, *args, *[windows_path(p) for p in paths]],
                                 capture_output=True, timeout=300, env=wine_env)
        return linux, windows

    def assert_same_json(self, *args, paths):
        linux, windows = self.run_both(*args, paths=paths)
        self.assertEqual(linux.returncode, 0, linux.stderr.decode())
        self.assertEqual(windows.returncode, 0, windows.stderr.decode())
        linux_result = json.loads(linux.stdout.decode("utf-8"))
        windows_result = json.loads(windows.stdout.decode("utf-8"))
        return normalised(linux_result), normalised(windows_result)

    def test_scan(self):
        linux, windows = self.assert_same_json("scan", "--json", "--folders", paths=[self.root])
        self.assertEqual(windows.pop("drive"), DRIVE)  # a mount point on Linux
        linux.pop("drive")
        self.assertEqual(windows["folder"], self.root + "/")
        # Copies of one size stand in listing order, which each system has its
        # own of; the records are one per folder, in the order of the keys.
        for result in (linux, windows):
            result["largest"].sort(key=lambda entry: (-entry["size"], entry["path"]))
            result["records"].sort(key=lambda record: record["key"])
        self.assertEqual(windows["size"], 25_000_000 + 3 * 3_000_000 + 1_500_001 + 2 * 1200 + 5003 + 2 * 2222 +
                         700 + 333 + 444 + 77)
        self.assertEqual(windows, linux)

    def test_dupes(self):
        for extra in ([], ["--no-min-size", "-m", "sha256"], ["--no-min-size", "--include-empty", "--same-name"]):
            with self.subTest(options=extra):
                linux, windows = self.assert_same_json("dupes", "--format", "json", *extra, paths=[self.root])
                self.assertGreater(len(windows["groups"]), 0)
                self.assertEqual(windows, linux)

    def test_dupes_of_a_subfolder_and_a_file(self):
        linux, windows = self.assert_same_json(
            "dupes", "--format", "json", "--no-min-size",
            paths=[os.path.join(self.root, "media"), os.path.join(self.root, "docs/bericht.txt"),
                   os.path.join(self.root, "docs/kopie")])
        self.assertEqual(windows, linux)
        self.assertEqual(len(windows["groups"]), 2)

    def test_oneclick(self):
        for extra, temp in (([], 1), (["--no-min-size", "--bigs-size", "20"], 1),
                            (["--no-temp-others", "--same-attributes"], 0)):
            with self.subTest(options=extra):
                linux, windows = self.assert_same_json("oneclick", "--json", *extra, paths=[self.root])
                self.assertEqual(windows, linux)
                self.assertEqual(len(windows["temp"]), temp)
                self.assertGreater(len(windows["duplicates"]) + len(windows["bigs"]), 0)

    def test_hash(self):
        files = [os.path.join(self.root, "media/film.mkv"), os.path.join(self.root, "leer.txt"),
                 os.path.join(self.root, "docs/Übersicht.pdf")]
        for method in ("crc32", "sha1", "sha256", "sha512"):
            with self.subTest(method=method):
                linux, windows = self.run_both("hash", "-m", method, paths=files)
                self.assertEqual(windows.returncode, linux.returncode)
                lines = [line.split("  ", 1) for line in windows.stdout.decode("utf-8").splitlines()]
                self.assertEqual([[digest, linux_path(path)] for digest, path in lines],
                                 [line.split("  ", 1) for line in linux.stdout.decode("utf-8").splitlines()])

    def test_same_exit_codes(self):
        missing = os.path.join(self.root, "fehlt")
        cases = [
            ("scan", "--json"), ("oneclick", "--json"), ("dupes",), ("hash",),
        ]
        for args in cases:
            with self.subTest(command=args[0]):
                linux, windows = self.run_both(*args, paths=[missing])
                self.assertNotEqual(linux.returncode, 0)
                self.assertEqual(windows.returncode, linux.returncode, windows.stderr.decode())
        linux, windows = self.run_both("scan", "--threads", "0", paths=[self.root])
        self.assertEqual((windows.returncode, linux.returncode), (2, 2))
        linux, windows = self.run_both("scan", "--json", paths=[os.path.join(self.root, "leer.txt")])
        self.assertEqual((windows.returncode, linux.returncode), (2, 2))


if __name__ == "__main__":
    unittest.main()
