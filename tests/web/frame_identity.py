#!/usr/bin/env python3
"""The frame-identity check against the runner built for node: the same runs
as tests/frame_identity_test.cpp (a 2000-frame run with pad input, recorded,
and a replay of its movie skipping two frames in three), compared with the
digests the native build recorded in tests/identity/digests.txt.

usage: frame_identity.py NODE_COMMAND RUNNER_JS BUILD_ROMS SHARED_ROMS
(NODE_COMMAND is a ;-separated list, as CMake passes it)"""
import os
import subprocess
import sys
import tempfile
import zlib

IDENTITY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "identity")


def digest(path):
    if not os.path.exists(path):
        return "missing"
    data = open(path, "rb").read()
    return "%d/%08x" % (len(data), zlib.crc32(data))


def main():
    node, runner, build_roms, shared_roms = sys.argv[1].split(";"), *sys.argv[2:5]
    if not os.path.isdir(shared_roms):
        print("../shared/roms is missing: skipped")
        return 0
    expected = {}
    for line in open(os.path.join(IDENTITY, "digests.txt")):
        if line.strip() and not line.startswith("#"):
            expected[line.split()[0]] = line.strip()
    failures = 0
    for line in open(os.path.join(IDENTITY, "programs.txt")):
        if not line.strip() or line.startswith("#"):
            continue
        name, where, path, pads = line.split()
        game = os.path.join(build_roms if where == "build" else shared_roms, path)
        with tempfile.TemporaryDirectory() as scratch:
            f = lambda n: os.path.join(scratch, n)
            def run(arguments, output):
                with open(output, "wb") as out:
                    subprocess.run(node + [runner] + arguments, stdout=out, stderr=subprocess.DEVNULL)
            run(["-f", "2000", "--hash-every", "--dump", "0:800", "--sav-dir", f("sav"), "--input",
                 os.path.join(IDENTITY, pads), "--record", f("run.kmv"), "--wav", f("run.wav"), game], f("run.txt"))
            run(["-f", "2000", "--skip", "3", "--hash-every", "--dump", "0:800", "--sav-dir", f("sav2"), game,
                 f("run.kmv")], f("skip.txt"))
            got = " ".join([name, digest(f("run.txt")), digest(f("run.wav")), digest(f("run.kmv")),
                            digest(f("skip.txt"))])
        if got != expected.get(name):
            failures += 1
            print("differs: %s\n expected: %s" % (got, expected.get(name)))
        else:
            print("same: " + got)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
