"""spacelens-cli dupes: the groups, their order and the three output formats."""
import json
import os
import random
import subprocess
import tempfile
import unittest

from cli_fixture import CLI, TempTree, interrupted_run, many_folders

MB = 1024 * 1024


def run(*args):
    return subprocess.run([CLI, "dupes", *args], capture_output=True,
                          env={**os.environ, "LC_ALL": "C.UTF-8"})  # "." as decimal separator


def write(root, rel, data):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    return path


class DupesCommand(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = os.path.realpath(self.tmp.name)
        rnd = random.Random(3)
        big = rnd.randbytes(MB + 10)
        small = rnd.randbytes(5000)
        self.big = [write(self.root, "a/big.bin", big), write(self.root, "b/.hidden/big copy.bin", big)]
        # Same size as the big pair, different last byte: not a duplicate.
        write(self.root, "c/decoy.bin", big[:-1] + bytes([big[-1] ^ 1]))
        self.small = [write(self.root, "a/s.txt", small), write(self.root, "b/s.txt", small),
                      write(self.root, "c/other.txt", small)]
        self.empty = [write(self.root, "a/e1", b""), write(self.root, "b/e2", b"")]
        os.symlink(self.big[0], os.path.join(self.root, "c/link.bin"))

    def tearDown(self):
        self.tmp.cleanup()

    def json_of(self, *args):
        out = run("--format", "json", *args)
        self.assertEqual(out.returncode, 0, out.stderr)
        return json.loads(out.stdout)

    def test_defaults_look_at_files_of_one_megabyte_and_more(self):
        result = self.json_of(self.root)
        self.assertEqual([sorted(g["files"]) for g in result["groups"]], [sorted(self.big)])
        self.assertEqual(result["found"], 2)
        self.assertEqual(result["groups"][0]["size"], MB + 10)

    def test_groups_in_tree_order_without_links(self):
        result = self.json_of("--no-min-size", "--include-empty", self.root)
        sets = [sorted(g["files"]) for g in result["groups"]]
        self.assertEqual(sets, [sorted(self.big), sorted(self.small), sorted(self.empty)])
        self.assertEqual(result["groups"][2]["digest"], "")
        self.assertEqual(result["groups"][2]["size_text"], "0 Byte")
        self.assertEqual(result["found"], 7)
        self.assertFalse(any("link" in p for g in result["groups"] for p in g["files"]))

    def test_criteria_and_filter(self):
        same_name = self.json_of("--no-min-size", "--same-name", self.root)
        self.assertEqual([sorted(g["files"]) for g in same_name["groups"]], [sorted(self.small[:2])])
        only_txt = self.json_of("--no-min-size", "--filter", "*.TXT", self.root)
        self.assertEqual([sorted(g["files"]) for g in only_txt["groups"]], [sorted(self.small)])
        sha = self.json_of("--no-min-size", "-m", "sha512", "--filter", "*.txt", self.root)
        self.assertEqual(len(sha["groups"][0]["digest"]), 128)

    def test_a_file_selects_its_folder_without_subfolders(self):
        result = self.json_of("--no-min-size", self.small[0], self.small[1])
        self.assertEqual([sorted(g["files"]) for g in result["groups"]], [sorted(self.small[:2])])

    def test_export_and_fdupes_formats(self):
        export = run("--no-min-size", "--filter", "s.txt", self.root)
        self.assertEqual(export.returncode, 0)
        lines = export.stdout.split(b"\r\n")
        self.assertEqual(lines[-1], b"")
        group, first, second = lines[:3]
        digest, size_text, end = group.split(b"\t")
        self.assertEqual((len(digest), size_text, end), (8, b"4.88 KB", b""))
        self.assertEqual(sorted([first, second]),
                         sorted(b"\t" + p.encode() + b"\t" for p in self.small[:2]))
        fdupes = run("--no-min-size", "--format", "fdupes", self.root)
        blocks = fdupes.stdout.decode().split("\n\n")
        self.assertEqual(blocks[-1], "")
        self.assertEqual([sorted(b.splitlines()) for b in blocks[:-1]], [sorted(self.big), sorted(self.small)])

    def test_bad_options_and_paths(self):
        for args in (["--min-size", "3", self.root], ["--format", "xml", self.root],
                     ["--same-date", "yesterday", self.root], ["--threads", "0", self.root],
                     ["--bogus", self.root], [os.path.join(self.root, "missing")], []):
            out = run(*args)
            self.assertEqual(out.returncode, 2, args)
            self.assertTrue(out.stderr.startswith(b"spacelens-cli: "), args)


class DupesCancel(unittest.TestCase):
    def test_ctrl_c_prints_what_was_found_and_exits_130(self):
        tree = TempTree()
        try:
            many_folders(tree)
            code, out, progress, rest = interrupted_run(
                ["dupes", "--no-min-size", "--format", "json", "--threads", "1", tree.root])
            self.assertIn("Duplikate werden gesucht", progress)
            self.assertEqual(code, 130)
            self.assertIn("Abgebrochen.", rest)
            self.assertEqual(json.loads(out), {"groups": [], "found": 0})
        finally:
            tree.cleanup()


if __name__ == "__main__":
    unittest.main()
