#!/usr/bin/env python3
"""Lists what every duplicate search must read of a folder: the bytes of each
file up to the block where it differs from every other file of its size.

  must_read.py FOLDER LIST

Files of the same size are told apart block by block (4 KiB, the page a
read brings in): a file leaves its class at the first block where no other
file agrees with it, and that block is the last it must be read to. Files
that agree to the end are duplicates and must be read whole. Files of a size
no other file has, and empty files, need no read. Hard links count once.

Writes LIST as records "path NUL bytes NUL" for parallel_read.py --lengths,
and prints: the bytes in groups, the bytes of the rest that must be read,
and their sum.
"""
import collections
import os
import resource
import stat
import sys

BLOCK = 4096


def files_by_size(folder):
    seen = set()
    sizes = collections.defaultdict(list)
    for top, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(top, name)
            st = os.lstat(path)
            if not stat.S_ISREG(st.st_mode) or st.st_size == 0:
                continue
            if (st.st_dev, st.st_ino) in seen:
                continue
            seen.add((st.st_dev, st.st_ino))
            sizes[st.st_size].append(path)
    return sizes


def split_class(size, paths):
    """Bytes to read per path of one size class, and which paths are duplicates."""
    reads = {}
    handles = {p: open(p, "rb") for p in paths}
    try:
        classes = [paths]
        offset = 0
        while classes and offset < size:
            offset = min(offset + BLOCK, size)
            following = []
            for members in classes:
                by_block = collections.defaultdict(list)
                for path in members:
                    by_block[handles[path].read(BLOCK)].append(path)
                for agreeing in by_block.values():
                    if len(agreeing) == 1:
                        reads[agreeing[0]] = (offset, False)
                    else:
                        following.append(agreeing)
            classes = following
        for members in classes:
            for path in members:
                reads[path] = (size, True)
    finally:
        for handle in handles.values():
            handle.close()
    return reads


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    folder, listed = sys.argv[1], sys.argv[2]
    # A size class is read side by side, each of its files open at once.
    _, most = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (most, most))
    in_groups = rest = 0
    with open(listed, "wb") as out:
        for size, paths in sorted(files_by_size(folder).items()):
            if len(paths) < 2:
                continue
            for path, (length, duplicate) in split_class(size, paths).items():
                out.write(os.fsencode(path) + b"\0" + str(length).encode() + b"\0")
                if duplicate:
                    in_groups += length
                else:
                    rest += length
    print(in_groups, rest, in_groups + rest)


if __name__ == "__main__":
    main()
