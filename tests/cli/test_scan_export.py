"""spacelens-cli scan --export: the saved scan, end to end."""

import json
import os
import subprocess
import unittest

from cli_fixture import TempTree, interrupted_run, many_folders, run, scan_json


def walk_saved(node, prefix=""):
    """(path, size) of every file of a saved scan's folder array."""
    info, *entries = node
    here = prefix + info["name"] + "/"
    for entry in entries:
        if isinstance(entry, list):
            yield from walk_saved(entry, here)
        else:
            yield here + entry["name"], entry.get("asize", 0)


class ScanExport(unittest.TestCase):
    def setUp(self):
        self.tree = TempTree()
        t = self.tree
        t.file("docs/report.pdf", 3000)
        t.file("music/live/c.wav", 7000)
        os.makedirs(t.path("odd"))
        with open(os.fsencode(t.path("odd")) + b"/caf\xe9.txt", "wb") as f:
            f.truncate(77)
        self.out = t.path("../export-%d.json" % os.getpid())

    def tearDown(self):
        self.tree.cleanup()
        if os.path.exists(self.out):
            os.remove(self.out)

    def test_writes_the_tree_in_the_export_format_and_nothing_on_stdout(self):
        result = run("scan", "--export", self.out, self.tree.root)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertEqual(result.stdout, b"")
        with open(self.out, "rb") as f:
            saved = json.loads(f.read().decode("utf-8"))
        self.assertEqual(saved[:2], [1, 2])
        self.assertEqual(saved[2]["progname"], "spacelens")
        root = self.tree.root.rstrip("/")
        files = {p.encode("utf-8", "surrogateescape"): s for p, s in walk_saved(saved[3])}
        self.assertEqual(files, {
            (root + "/docs/report.pdf").encode(): 3000,
            (root + "/music/live/c.wav").encode(): 7000,
            os.fsencode(root) + b"/odd/caf\xe9.txt": 77,
        })
        self.assertEqual(sum(files.values()), scan_json(self.tree.root)["size"])

    def test_bad_combinations_and_places_are_refused(self):
        cases = [
            (["--export", self.out, "--json", self.tree.root], 2, "--export"),
            (["--export", "", self.tree.root], 2, "--export"),
            (["--export", self.tree.path("no/such/folder.json"), self.tree.root], 1, "Schreibfehler"),
        ]
        for args, code, message in cases:
            with self.subTest(args=args):
                result = run("scan", *args)
                self.assertEqual(result.returncode, code)
                self.assertIn(message, result.stderr.decode())
                self.assertEqual(result.stdout, b"")

    def test_ctrl_c_leaves_no_file(self):
        many_folders(self.tree)
        code, out, _, rest = interrupted_run(["scan", "--export", self.out, self.tree.root])
        self.assertEqual(code, 130)
        self.assertIn("Abgebrochen.", rest)
        self.assertFalse(os.path.exists(self.out))
        parent = os.path.dirname(self.out)
        self.assertEqual([n for n in os.listdir(parent) if n.startswith(os.path.basename(self.out))], [])


if __name__ == "__main__":
    unittest.main()
