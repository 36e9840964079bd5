#!/usr/bin/env python3
"""Reads whole files on many threads, as fast as the device gives them.

  parallel_read.py [--threads N] [--lengths] LIST

LIST: paths, each ended by a NUL byte; with --lengths, each path followed by
the bytes to read of it (decimal, NUL-ended), as must_read.py writes them.
Prints the bytes read and the seconds it took. On a cold cache that is the
device's rate for these files: the cold benchmark's floor for a duplicate
search, which must read at least every file that ends up in a group, and
the other files of their sizes as far as they agree with one.
"""
import argparse
import os
import time
from concurrent.futures import ThreadPoolExecutor

BLOCK = 1 << 20


def read_file(entry):
    path, length = entry
    done = 0
    fd = os.open(path, os.O_RDONLY | os.O_NOFOLLOW)
    try:
        if length is not None:
            # No read-ahead past the part asked for.
            os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_RANDOM)
        while length is None or done < length:
            want = BLOCK if length is None else min(BLOCK, length - done)
            got = len(os.read(fd, want))
            if got == 0:
                break
            done += got
        return done
    finally:
        os.close(fd)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--threads", type=int, default=16)
    parser.add_argument("--lengths", action="store_true")
    parser.add_argument("list")
    args = parser.parse_args()
    with open(args.list, "rb") as listed:
        fields = listed.read().split(b"\0")[:-1]
    if args.lengths:
        entries = [(path, int(length)) for path, length in zip(fields[0::2], fields[1::2])]
    else:
        entries = [(path, None) for path in fields]
    start = time.monotonic()
    with ThreadPoolExecutor(args.threads) as pool:
        total = sum(pool.map(read_file, entries, chunksize=4))
    print(total, "%.3f" % (time.monotonic() - start))


if __name__ == "__main__":
    main()
