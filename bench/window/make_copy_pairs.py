#!/usr/bin/env python3
"""Writes a folder of duplicate pairs for the result-list benchmarks.

  make_copy_pairs.py FOLDER ROWS            ROWS files: ROWS/2 groups of two copies
  make_copy_pairs.py FOLDER ROWS --restore  writes only the files that are missing

Group g has two copies, FOLDER/a/NNNN/gG.bin and FOLDER/b/NNNN/gG.bin
(1,000 files a folder). Its content, 2,000-2,500 bytes, is derived from g
alone, so a deleted file can be written again exactly as it was.
"""
import hashlib
import os
import sys
from multiprocessing import Pool

PER_FOLDER = 1000


def content(group):
    stream = hashlib.shake_256(b"copy pair %d" % group).digest(2502)
    length = 2000 + int.from_bytes(stream[:2], "little") % 501
    return stream[2 : 2 + length]


def write_folder(task):
    root, number, groups, restore = task
    first = number * PER_FOLDER
    last = min(groups, first + PER_FOLDER)
    for side in ("a", "b"):
        folder = os.path.join(root, side, "%04d" % number)
        os.makedirs(folder, exist_ok=True)
        for group in range(first, last):
            path = os.path.join(folder, "g%d.bin" % group)
            if restore and os.path.exists(path):
                continue
            fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
            os.write(fd, content(group))
            os.close(fd)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    root, rows = sys.argv[1], int(sys.argv[2])
    restore = "--restore" in sys.argv[3:]
    groups = rows // 2
    folders = (groups + PER_FOLDER - 1) // PER_FOLDER
    with Pool() as pool:
        pool.map(write_folder, [(root, n, groups, restore) for n in range(folders)], chunksize=4)


if __name__ == "__main__":
    main()
