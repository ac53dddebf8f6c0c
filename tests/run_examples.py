#!/usr/bin/env python3
"""Assembles every examples/*.asm and compares its bytes with a golden dump.

The first line of each example names the options it needs, as
"; options: ARGS" (nothing after the colon when it needs none). The bytes of
the binary output are compared with tests/examples/NAME.expect, a hex dump;
--update rewrites the dumps after they have been checked by hand. An example
without the options line or without a dump fails.

Usage: run_examples.py --quom PATH [--update]
"""
import argparse
import glob
import os
import shlex
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXAMPLES = os.path.join(ROOT, "examples")
EXPECTED = os.path.join(ROOT, "tests", "examples")
PREFIX = "; options:"


def hexdump(data):
    rows = ["%04x: %s" % (i, " ".join("%02x" % b for b in data[i:i + 16])) for i in range(0, len(data), 16)]
    return "\n".join(rows) + "\n" if rows else "(empty)\n"


def assemble(quom, path, tmp):
    """The dump of the example's bytes, or a text that says what went wrong."""
    with open(path, encoding="latin-1") as f:
        first = f.readline().rstrip("\r\n")
    if not first.startswith(PREFIX):
        return "first line is not '%s ...'\n" % PREFIX
    out = os.path.join(tmp, "out.bin")
    argv = [quom, "-quiet"] + shlex.split(first[len(PREFIX):]) + ["-Fbin", "-o", out, path]
    proc = subprocess.run(argv, capture_output=True, text=True, errors="replace", timeout=60)
    if proc.returncode != 0 or proc.stderr:
        return "quom exit %d:\n%s" % (proc.returncode, proc.stderr)
    with open(out, "rb") as f:
        return hexdump(f.read())


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--quom", required=True)
    ap.add_argument("--update", action="store_true")
    args = ap.parse_args()
    examples = sorted(glob.glob(os.path.join(EXAMPLES, "*.asm")))
    if not examples:
        print("no examples found in " + EXAMPLES)
        return 1
    failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        for path in examples:
            name = os.path.splitext(os.path.basename(path))[0]
            got = assemble(args.quom, path, tmp)
            expect_path = os.path.join(EXPECTED, name + ".expect")
            if args.update:
                with open(expect_path, "w") as f:
                    f.write(got)
                continue
            try:
                with open(expect_path) as f:
                    want = f.read()
            except FileNotFoundError:
                want = "(no %s)\n" % os.path.relpath(expect_path, ROOT)
            if got == want:
                print("ok      " + name)
            else:
                failed += 1
                print("FAILED  %s\n--- expected\n%s--- got\n%s" % (name, want, got))
    print("%d examples, %d failed" % (len(examples), failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
