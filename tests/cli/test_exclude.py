"""--exclude of scan, dupes and oneclick: the same patterns leave out the same
entries in all three, and a pattern that cannot be used is refused."""

import json
import os
import unittest

from cli_fixture import TempTree, run, scan_json


class ExcludeTest(unittest.TestCase):
    def setUp(self):
        self.tree = TempTree()
        self.addCleanup(self.tree.cleanup)
        self.all = ["keep/a.dat", "keep/b.dat", "cache/c.dat", "keep/d.iso", "deep/x/.thumbs/t.dat"]
        for relative in self.all:
            os.makedirs(os.path.dirname(self.tree.path(relative)), exist_ok=True)
            with open(self.tree.path(relative), "wb") as f:
                f.write(b"same contents " * 100)
        self.excludes = ["--exclude", "cache/", "--exclude", "*.iso", "--exclude=" + self.tree.path("deep")]
        self.kept = [self.tree.path(p) for p in ("keep/a.dat", "keep/b.dat")]

    def listed(self, output):
        return sorted(self.tree.path(p) for p in self.all if self.tree.path(p).encode() in output)

    def test_the_three_commands_leave_out_the_same_entries(self):
        scanned = scan_json(self.tree.root, "--folders", *self.excludes)
        self.assertEqual(scanned["files"], 2)
        self.assertEqual(sorted(f["path"] for f in scanned["largest"]), self.kept)
        self.assertNotIn(self.tree.path("cache") + "/", [r["key"] for r in scanned["records"]])
        for command in (["dupes", "--no-min-size", "--format", "json"], ["oneclick", "--no-min-size", "--json"]):
            excluded = run(*command, *self.excludes, self.tree.root)
            self.assertEqual(excluded.returncode, 0, excluded.stderr)
            self.assertEqual(self.listed(excluded.stdout), self.kept, command)
            whole = run(*command, self.tree.root)
            self.assertEqual(self.listed(whole.stdout), sorted(self.tree.path(p) for p in self.all), command)

    def test_a_pattern_that_cannot_be_used_is_refused(self):
        for pattern, reason in (("[ab", "nicht mit „]“ geschlossen"), ("/", "würde alles ausschließen"),
                                ("/a/../b", "„..“")):
            for command in ("scan", "dupes", "oneclick"):
                result = run(command, "--exclude", pattern, self.tree.root)
                self.assertEqual(result.returncode, 2, (command, pattern))
                self.assertIn("--exclude: ", result.stderr.decode())
                self.assertIn(reason, result.stderr.decode())

    def test_an_export_is_never_made_without_the_excluded_entries(self):
        result = run("scan", "--export", self.tree.path("saved.json"), "--exclude", "*.iso", self.tree.root)
        self.assertEqual(result.returncode, 2)
        self.assertIn("--exclude", result.stderr.decode())
        self.assertFalse(os.path.exists(self.tree.path("saved.json")))

    def test_the_help_gives_the_rules(self):
        for args in (["--help"], ["scan", "--help"], ["dupes", "--help"], ["oneclick", "--help"]):
            out = run(*args).stdout.decode()
            self.assertIn("--exclude MUSTER", out)
            self.assertIn("[!abc]", out)


if __name__ == "__main__":
    unittest.main()
