#!/usr/bin/env python3
"""Reads whole files on many threads, as fast as the device gives them.

  parallel_read.py [--threads N] LIST       LIST: paths, each ended by a NUL byte

Prints the bytes read and the seconds it took. On a cold cache that is the
device's rate for these files: the cold benchmark's floor for a duplicate
search, which must read at least every file that ends up in a group.
"""
import argparse
import os
import time
from concurrent.futures import ThreadPoolExecutor

BLOCK = 1 << 20


def read_whole(path):
    done = 0
    fd = os.open(path, os.O_RDONLY | os.O_NOFOLLOW)
    try:
        while True:
            got = len(os.read(fd, BLOCK))
            if got == 0:
                return done
            done += got
    finally:
        os.close(fd)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--threads", type=int, default=16)
    parser.add_argument("list")
    args = parser.parse_args()
    with open(args.list, "rb") as listed:
        paths = [p for p in listed.read().split(b"\0") if p]
    start = time.monotonic()
    with ThreadPoolExecutor(args.threads) as pool:
        total = sum(pool.map(read_whole, paths, chunksize=4))
    print(total, "%.3f" % (time.monotonic() - start))


if __name__ == "__main__":
    main()
