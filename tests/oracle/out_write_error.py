#!/usr/bin/env python3
"""A write that fails part-way (the file-size limit is hit) must end the run
with "write error" (3003) and exit status 1, and leave no output file, for
every output module.

The limit is set with RLIMIT_FSIZE in the child, with SIGXFSZ ignored so that
the write fails with EFBIG instead of killing the process.

Usage: out_write_error.py --quom PATH
"""
import argparse
import os
import resource
import signal
import subprocess
import sys
import tempfile

# The space makes the images large, the data lines the test dump.
SOURCE = "        org 0x100\n        ds 20000,0x5a\n" + "        db 1,2,3,4\n" * 300

LIMIT = 1000


def limit_file_size():
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    resource.setrlimit(resource.RLIMIT_FSIZE, (LIMIT, LIMIT))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--quom", required=True)
    args = ap.parse_args()
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "big.asm")
        with open(src, "w") as f:
            f.write(SOURCE)
        for module, opts in (("bin", []), ("hex", ["-write-space"]), ("test", []), ("srec", []), ("tap", []),
                             ("bin", ["-gbz80", "-gbfix"])):
            out = os.path.join(tmp, "out." + module)
            label = " ".join([module] + opts)
            cmd = [args.quom, "-quiet", "-F" + module] + opts + ["-o", out, src]
            # Without the limit the run succeeds and writes more than LIMIT bytes.
            free = subprocess.run(cmd, capture_output=True)
            size = os.path.getsize(out) if os.path.exists(out) else -1
            if free.returncode != 0 or size <= LIMIT:
                print("FAIL %s: unlimited run exit %d, %d bytes\n%s"
                      % (label, free.returncode, size, free.stderr.decode()), file=sys.stderr)
                failures += 1
                continue
            os.remove(out)
            p = subprocess.run(cmd, capture_output=True, preexec_fn=limit_file_size)
            err = p.stderr.decode()
            problems = []
            if p.returncode != 1:
                problems.append("exit status %d" % p.returncode)
            if "fatal error 3003: write error" not in err:
                problems.append("no write error message")
            if os.path.exists(out):
                problems.append("output file left behind (%d bytes)" % os.path.getsize(out))
            if problems:
                print("FAIL %s: %s\n%s" % (label, ", ".join(problems), err), file=sys.stderr)
                failures += 1
            else:
                print("ok   %s" % label)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
