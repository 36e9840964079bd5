"""spacelens-cli oneclick against an independent implementation of its rules."""

import functools
import json
import os
import random
import stat
import unittest

from cli_fixture import TempTree, interrupted_run, many_folders, run

MB = 1048576


def _crc_table():
    table = []
    for byte in range(256):
        crc = byte << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7) & 0xFFFFFFFF if crc & 0x80000000 else (crc << 1) & 0xFFFFFFFF
        table.append(crc)
    return table


CRC_TABLE = _crc_table()


@functools.lru_cache(maxsize=None)
def crc32_bzip2_text(data):
    """CRC-32/BZIP2, its four bytes least significant first."""
    crc = 0xFFFFFFFF
    for byte in data:
        crc = ((crc << 8) & 0xFFFFFFFF) ^ CRC_TABLE[(crc >> 24) ^ byte]
    return (crc ^ 0xFFFFFFFF).to_bytes(4, "little").hex()


def read(path):
    with open(path, "rb") as f:
        return f.read()


def temp_kind(path, user_temp, sys_temp, switches):
    lowered = path.translate(str.maketrans("ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz"))
    folder, name = lowered.rsplit("/", 1)
    folder += "/"
    if switches["user"] and user_temp and folder.startswith(user_temp.lower()):
        return 1
    if switches["system"] and sys_temp and folder.startswith(sys_temp.lower()):
        return 2
    if not switches["others"]:
        return 0
    ext = name[name.rfind("."):] if "." in name else ""
    return 3 if "/temp/" in folder or "/temporary" in folder or ext in (".tmp", ".temp") else 0


def expected_tabs(root, min_size, bigs_size, same_name, user_temp, sys_temp, switches):
    found = []  # discovery order
    files_seen = set()  # a hard-linked file counts once, at its first path

    def walk(folder):
        subfolders = []
        for entry in os.scandir(folder):
            st = entry.stat(follow_symlinks=False)
            if stat.S_ISDIR(st.st_mode):
                subfolders.append(entry.path)
            elif stat.S_ISREG(st.st_mode) and (st.st_dev, st.st_ino) not in files_seen:
                files_seen.add((st.st_dev, st.st_ino))
                kind = temp_kind(entry.path, user_temp, sys_temp, switches)
                if st.st_size > min_size or st.st_size > bigs_size or kind:
                    found.append((entry.path, st.st_size, kind))
        for sub in subfolders:
            walk(sub)

    walk(root)
    candidates = sorted(reversed(found), key=lambda c: c[1])  # stable: equal sizes newest first
    grouped, groups = set(), []
    plain = [c for c in candidates if c[2] == 0]
    for i, (path, size, _) in enumerate(plain):
        if path in grouped:
            continue
        content = read(path)
        members = [path]
        for other, other_size, _ in plain[i + 1:]:
            if other_size != size:
                break
            if other in grouped or (same_name and os.path.basename(other) != os.path.basename(path)):
                continue
            if read(other) == content:
                members.append(other)
        if len(members) > 1:
            grouped.update(members)
            groups.append({"digest": crc32_bzip2_text(content), "size": size, "files": members})
    bigs, temp = [], {}
    for path, size, kind in candidates:
        if path in grouped:
            continue
        if kind:
            temp.setdefault(kind, []).append((path, size))
        elif size > bigs_size:
            bigs.append((path, size))
    return {
        "duplicates": [(g["digest"], g["size"], g["files"]) for g in reversed(groups)],
        "bigs": [(p, s) for p, s in reversed(bigs)],
        "temp": [(k, sum(s for _, s in files), [(p, s) for p, s in reversed(files)]) for k, files in temp.items()],
        "tabs": ["Dateiduplikate (%d)" % sum(len(g["files"]) for g in groups),
                 "Speicherfresser (%d)" % len(bigs),
                 "Temporäre Dateien (%d)" % sum(len(f) for f in temp.values())],
    }


def reported_tabs(report):
    return {
        "duplicates": [(g["digest"], g["size"], g["files"]) for g in report["duplicates"]],
        "bigs": [(b["path"], b["size"]) for b in report["bigs"]],
        "temp": [(t["kind"], t["size"], [(f["path"], f["size"]) for f in t["files"]]) for t in report["temp"]],
        "tabs": report["tabs"],
    }


class OneclickAgainstIndependentRules(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tree = TempTree()
        t = cls.tree
        rnd = random.Random(7)

        def content(relative, data):
            os.makedirs(os.path.dirname(t.path(relative)), exist_ok=True)
            with open(t.path(relative), "wb") as f:
                f.write(data)

        blobs = {n: rnd.randbytes(n) for n in (10, 300, 5000, 2 * MB, 1536 * 1024)}
        for n, blob in blobs.items():
            content(f"a/orig{n}.bin", blob)
            content(f"b/sub/copy{n}.bin", blob)
            content(f"c/orig{n}.bin", blob)                       # same name as in a/
            content(f"c/decoy{n}.bin", blob[:-1] + b"\x00")       # same size, last byte differs
        content("usertemp/cache/copy300.bin", blobs[300])          # temporary copy
        content("work/Temp/setup.log", b"x" * 40)
        content("work/x.TMP", b"y" * 70)
        content("work/empty.tmp", b"")
        content("work/empty.bin", b"")
        content("big/huge.iso", rnd.randbytes(11 * MB))
        content("big/huge.tmp", rnd.randbytes(12 * MB))
        os.symlink("../a/orig5000.bin", t.path("work/link.bin"))
        os.link(t.path("big/huge.iso"), t.path("work/huge-again.iso"))
        os.mkfifo(t.path("work/pipe.tmp"))
        cls.user_temp = t.path("usertemp") + "/"

    @classmethod
    def tearDownClass(cls):
        cls.tree.cleanup()

    def check(self, *options, min_size=MB - 1, bigs_size=10 * MB - 1, same_name=False, switches=None):
        switches = switches or {"user": True, "system": True, "others": True}
        env = {**os.environ, "TMPDIR": self.user_temp, "LC_ALL": "C.UTF-8"}
        result = run("oneclick", "--json", *options, self.tree.root, env=env)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        report = json.loads(result.stdout)
        sys_temp = os.path.realpath("/var/tmp") + "/"
        expected = expected_tabs(self.tree.root, min_size, bigs_size, same_name, self.user_temp, sys_temp, switches)
        self.assertEqual(reported_tabs(report), expected)
        return report

    def test_default_options(self):
        report = self.check()
        self.assertEqual(len(report["duplicates"]), 2)  # the 1.5 MB and 2 MB contents
        self.assertEqual(report["bigs"][0]["size_text"], "11.00 MB")

    def test_without_minimum_size(self):
        report = self.check("--no-min-size", min_size=0)
        self.assertEqual([t["caption"] for t in report["temp"]],
                         ["Andere Speicherorte, 4 Dateien", "Temp-Ordner (Benutzer), 1 Datei"])

    def test_same_name_and_smaller_big_file_limit(self):
        self.check("--no-min-size", "--same-name", "--bigs-size", "5", min_size=0, bigs_size=5 * MB - 1,
                   same_name=True)

    def test_temporary_locations_switched_off(self):
        self.check("--no-min-size", "--no-temp-user", "--no-temp-others", min_size=0,
                   switches={"user": False, "system": True, "others": False})


class OneclickCancel(unittest.TestCase):
    def test_ctrl_c_prints_what_was_found_and_exits_130(self):
        tree = TempTree()
        try:
            many_folders(tree)
            code, out, progress, rest = interrupted_run(["oneclick", "--json", "--threads", "1", tree.root],
                                                        env={**os.environ, "TMPDIR": tree.root})
            self.assertIn("Datenträger wird gescannt", progress)
            self.assertEqual(code, 130)
            self.assertIn("Abgebrochen.", rest)
            report = json.loads(out)
            self.assertEqual(report["tabs"], ["Dateiduplikate (0)", "Speicherfresser (0)", "Temporäre Dateien (0)"])
        finally:
            tree.cleanup()


class OneclickErrors(unittest.TestCase):
    def test_bad_options_exit_with_2(self):
        for args, message in [(["oneclick"], "fehlt"), (["oneclick", "--bigs-size", "7", "/"], "--bigs-size"),
                              (["oneclick", "--min-size", "3", "/"], "--min-size"),
                              (["oneclick", "--same-date", "yesterday", "/"], "--same-date"),
                              (["oneclick", "--method", "md5", "/"], "--method"),
                              (["oneclick", "/no/such/folder"], "nicht gefunden"),
                              (["oneclick", "--frob", "/"], "unbekannte Option")]:
            with self.subTest(args=args):
                result = run(*args)
                self.assertEqual(result.returncode, 2)
                self.assertIn(message, result.stderr.decode())


if __name__ == "__main__":
    unittest.main()
