"""How every command reads its arguments: the same rules and messages."""

import os
import unittest

from cli_fixture import TempTree, run

# Each command with the word its usage gives its operands.
COMMANDS = {"scan": "PFAD", "dupes": "PFAD", "oneclick": "LAUFWERK_ODER_ORDNER", "hash": "DATEI"}


class Arguments(unittest.TestCase):
    def setUp(self):
        self.tree = TempTree()
        self.tree.file("-odd/file", 10)

    def tearDown(self):
        self.tree.cleanup()

    def test_help_missing_operand_and_unknown_option(self):
        for command, operand in COMMANDS.items():
            with self.subTest(command=command):
                usage = f"Aufruf: spacelens-cli {command} ".encode()
                shown = run(command, "--help")
                self.assertEqual(shown.returncode, 0)
                self.assertTrue(shown.stdout.startswith(usage), shown.stdout)
                self.assertEqual(shown.stderr, b"")
                for args, message in (([], f"{operand} fehlt"), (["--bogus", "x"], "unbekannte Option: --bogus")):
                    failed = run(command, *args)
                    self.assertEqual(failed.returncode, 2)
                    self.assertEqual(failed.stdout, b"")
                    first, rest = failed.stderr.split(b"\n", 1)
                    self.assertEqual(first.decode(), f"spacelens-cli: {message}")
                    self.assertTrue(rest.startswith(usage), rest)

    def test_values_alone_or_after_an_equals_sign(self):
        value_options = {"scan": "--threads", "dupes": "--threads", "oneclick": "--threads", "hash": "--method"}
        for command, option in value_options.items():
            with self.subTest(command=command):
                missing = run(command, self.tree.root, option)
                self.assertEqual(missing.returncode, 2)
                self.assertEqual(missing.stderr.decode(), f"spacelens-cli: {option} erwartet einen Wert\n")
                wrong = run(command, f"{option}=many", self.tree.root)
                self.assertEqual(wrong.returncode, 2)
                self.assertRegex(wrong.stderr.decode(), f'^spacelens-cli: {option} erwartet .*, nicht "many"\\n$')

    def test_double_dash_ends_the_options(self):
        for args in (["scan", "--json", "--", "-odd"], ["dupes", "--no-min-size", "--", "-odd"],
                     ["oneclick", "--json", "--", "-odd"], ["hash", "--", "-odd/file"]):
            with self.subTest(args=args):
                result = run(*args, cwd=self.tree.root)
                self.assertEqual(result.returncode, 0, result.stderr)
        scanned = run("scan", "--json", "--", "-odd", cwd=self.tree.root)
        self.assertIn(os.path.join(self.tree.root, "-odd").encode(), scanned.stdout)

if __name__ == "__main__":
    unittest.main()
