#!/usr/bin/env python3
"""Runs a command and prints its peak memory, as a whole and as the memory it
allocated itself.

  peak_memory.py OUT COMMAND [ARGS...]

Writes "peak_rss_kib peak_anon_kib" to the file OUT once the command ends: the
peak resident set (what GNU time calls %M, library code included) and the
peak of its anonymous memory (RssAnon: heap, stacks, private mappings),
sampled every 5 ms. A program's shared libraries are in the first and not
in the second: a window with its toolkit loaded starts about 40 MiB above a
command-line tool in the first without holding more of its own. The
command's output goes where this program's goes; its exit code is passed on.
"""
import resource
import subprocess
import sys
import time


def anon_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("RssAnon:"):
                    return int(line.split()[1])
    except (FileNotFoundError, ProcessLookupError):
        pass
    return 0


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    child = subprocess.Popen(sys.argv[2:])
    peak_anon = 0
    while child.poll() is None:
        peak_anon = max(peak_anon, anon_kib(child.pid))
        time.sleep(0.005)
    # The child's peak resident set, from the kernel's own account.
    peak_rss = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    with open(sys.argv[1], "w") as out:
        print(peak_rss, peak_anon, file=out)
    sys.exit(child.returncode)


if __name__ == "__main__":
    main()
