"""spacelens-cli scan, end to end on real folders."""

import json
import os
import subprocess
import unittest

from cli_fixture import CLI, TempTree, fs_bytes, interrupted_run, many_folders, reference_walk, run, scan_json


class ScanReport(unittest.TestCase):
    def setUp(self):
        self.tree = TempTree()
        t = self.tree
        t.file("docs/report.pdf", 3000)
        t.file("docs/notes.TXT", 200)
        t.file("docs/.hidden.log", 50)
        t.file("music/a.mp3", 5_000_000)
        t.file("music/b.mp3", 4_000_000)
        t.file("music/live/c.wav", 7_000_000)
        t.file("empty.dat", 0)
        t.file("Müller & Söhne/tab\tname.xlsx", 1234)
        os.makedirs(t.path("nothing"))
        os.symlink("../music", t.path("docs/music-link"))
        os.symlink("docs/report.pdf", t.path("report-link"))
        os.symlink("..", t.path("docs/loop"))
        os.mkfifo(t.path("pipe"))
        raw = os.fsencode(t.path("odd")) + b"/caf\xe9-latin1.txt"
        os.makedirs(t.path("odd"))
        with open(raw, "wb") as f:
            f.truncate(77)

    def tearDown(self):
        self.tree.cleanup()

    def test_every_folder_matches_an_independent_walk(self):
        report = scan_json(self.tree.root, "--folders")
        expected = reference_walk(self.tree.root)
        got = {fs_bytes(r["key"]): (r["size"], r["files"]) for r in report["records"]}
        self.assertEqual(got, expected)
        self.assertEqual((report["size"], report["files"]), expected[os.fsencode(self.tree.root) + b"/"])

    def test_summary_lists_largest_files_types_and_subfolders(self):
        report = scan_json(self.tree.root)
        self.assertEqual(report["folder"], self.tree.root + "/")
        self.assertTrue(self.tree.root.startswith(report["drive"].rstrip("/") + "/") or report["drive"] == "/")
        largest = [(os.path.relpath(fs_bytes(f["path"]).decode("utf-8", "surrogateescape"), self.tree.root), f["size"])
                   for f in report["largest"]]
        self.assertEqual(largest[:3], [("music/live/c.wav", 7_000_000), ("music/a.mp3", 5_000_000),
                                       ("music/b.mp3", 4_000_000)])
        self.assertEqual(len(largest), 10)
        sizes = [size for _, size in largest]
        self.assertEqual(sizes, sorted(sizes, reverse=True))
        types = [(t["name"], t["count"], t["size"]) for t in report["types"]]
        self.assertEqual(types, [
            ("Textdokumente", 4, 3000 + 200 + 50 + 77),
            ("Audiodokumente", 3, 16_000_000),
            ("Tabellen & Kalkulationen", 1, 1234),
            # empty.dat, the pipe and three links with the length of their target
            ("Sonstige Dateien", 5, len("../music") + len("docs/report.pdf") + len("..")),
        ])
        subfolders = [(s["name"], s["size"]) for s in report["subfolders"]]
        self.assertEqual(subfolders[0], ("music", 16_000_000))
        self.assertEqual({name for name, _ in subfolders},
                         {"music", "docs", "Müller & Söhne", "odd", "nothing"})

    def test_non_utf8_names_survive_the_json(self):
        report = scan_json(self.tree.path("odd"))
        self.assertEqual(fs_bytes(report["largest"][0]["path"]),
                         os.fsencode(self.tree.path("odd")) + b"/caf\xe9-latin1.txt")

    def test_text_report_speaks_german(self):
        result = run("scan", self.tree.root, env={**os.environ, "LC_ALL": "C.UTF-8"})
        self.assertEqual(result.returncode, 0)
        text = result.stdout.decode("utf-8", "replace")
        for heading in ("Größe:", "Dateien:", "Top 10", "Dateitypen:", "Größte Ordner:", "Audiodokumente"):
            self.assertIn(heading, text)
        self.assertIn("6.68 MB", text)  # c.wav, 7,000,000 bytes


class ScanHardLinks(unittest.TestCase):
    """A hard-linked file was counted once per path: /usr showed 9.32 GB where du -sb shows 9.08 GB."""

    def setUp(self):
        self.tree = TempTree()
        t = self.tree
        t.file("a/driver.ko", 300_000)
        os.link(t.path("a/driver.ko"), t.path("a/same.ko"))
        for i in range(1, 13):
            os.makedirs(t.path("m%d/deep" % i))
            os.link(t.path("a/driver.ko"), t.path("m%d/deep/driver.ko" % i))
        t.file("b/plain.bin", 1000)
        os.link(t.path("b/plain.bin"), t.path("plain-again.bin"))  # top's own file comes first

    def tearDown(self):
        self.tree.cleanup()

    def test_each_file_counts_once_as_du_counts_it(self):
        report = scan_json(self.tree.root, "--folders")
        self.assertEqual((report["size"], report["files"]), (301_000, 2))
        du = subprocess.run(["du", "-sb", self.tree.root], capture_output=True, check=True)
        folders = sum(os.lstat(folder).st_size for folder, _, _ in os.walk(self.tree.root))
        self.assertEqual(report["size"], int(du.stdout.split()[0]) - folders)
        records = {fs_bytes(r["key"]): (r["size"], r["files"]) for r in report["records"]}
        self.assertEqual(records, reference_walk(self.tree.root))
        self.assertEqual(records[os.fsencode(self.tree.path("b/"))], (0, 0))

    def test_the_same_folders_get_the_file_on_every_run(self):
        first = scan_json(self.tree.root, "--folders", "--threads", "1")["records"]
        for threads in ("2", "4", "8", "2"):
            self.assertEqual(scan_json(self.tree.root, "--folders", "--threads", threads)["records"], first)


class ScanErrors(unittest.TestCase):
    def test_bad_paths_and_options_exit_with_2_and_a_message(self):
        tree = TempTree()
        try:
            tree.file("plain.txt", 1)
            cases = [
                (["scan", tree.path("missing")], "nicht gefunden"),
                (["scan", tree.path("plain.txt")], "kein Ordner"),
                (["scan"], "PFAD fehlt"),
                (["scan", "--bogus", tree.root], "unbekannte Option"),
                (["scan", "--threads", "0", tree.root], "--threads"),
                (["scan", "--threads", "x", tree.root], "--threads"),
                (["scan", tree.root, tree.root], "nur ein PFAD"),
                (["frobnicate"], "unbekannter Befehl"),
            ]
            for args, message in cases:
                with self.subTest(args=args):
                    result = run(*args)
                    self.assertEqual(result.returncode, 2)
                    self.assertEqual(result.stdout, b"")
                    self.assertIn(message, result.stderr.decode())
        finally:
            tree.cleanup()

    @unittest.skipUnless(hasattr(os, "geteuid"), "POSIX only")
    def test_unreadable_folder_exits_with_2(self):
        tree = TempTree()
        try:
            os.makedirs(tree.path("locked"))
            os.chmod(tree.root, 0o755)
            os.chmod(tree.path("locked"), 0)
            # Root reads everything; run as nobody to see what a user sees.
            prefix = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] if os.geteuid() == 0 else []
            result = subprocess.run(prefix + [CLI, "scan", tree.path("locked")], capture_output=True, timeout=60)
            self.assertEqual(result.returncode, 2, result.stderr)
            self.assertIn("kann nicht gelesen werden", result.stderr.decode())
            self.assertIn("Zugriff verweigert", result.stderr.decode())
        finally:
            tree.cleanup()


class ScanCancel(unittest.TestCase):
    def test_ctrl_c_cancels_with_130_and_prints_no_result(self):
        tree = TempTree()
        try:
            many_folders(tree)
            code, out, progress, rest = interrupted_run(["scan", "--threads", "1", tree.root])
            self.assertIn("Ordner werden gescannt", progress)
            self.assertEqual(code, 130)
            self.assertEqual(out, b"")
            self.assertIn("Abgebrochen.", rest)
        finally:
            tree.cleanup()


if __name__ == "__main__":
    unittest.main()
