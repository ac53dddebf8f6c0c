#!/usr/bin/env python3
"""The user's files survive every failed or interrupted run.

For every output module and for the listing, a run that fails while writing
(overlapping sections, a write error, the file size limit) or is stopped by
SIGINT, SIGTERM or SIGXFSZ in the middle of writing must leave the previous
file byte for byte as it was, and no temporary file beside it. A successful
run replaces the file, keeping its permissions, and writes through a
symbolic link to the file it points to. No output may replace a file the run
reads (the source, an included or a binary-included file), however it is
spelled. The dependency and symbol files (-M, -sym) are written the same
way; standard output ("-o -") directly. Devices are written directly: /dev/null works, /dev/full is a
write error.

Signals are delivered at a chosen write system call by strace; those cases
are left out, with a note, when strace is missing.

Usage: out_files_kept.py --quom PATH
"""
import argparse
import os
import resource
import shutil
import signal
import stat
import subprocess
import sys
import tempfile

# Large enough that every module writes many blocks (the hex and srec text
# of 40000 bytes, the listing of 1500 lines).
GOOD = "        org 0x100\n        ds 40000,0x5a\n" + "        db 1,2,3,4\n" * 1500
OVERLAP = "        org 0x100\n        db 1,2,3\n        org 0x101\n        db 4\n"
MODULES = (("bin", []), ("hex", ["-write-space"]), ("test", []), ("srec", []), ("tap", []))
LIMIT = 4096
STRACE = shutil.which("strace")

failures = 0


def check(label, ok, detail=""):
    global failures
    if ok:
        print("ok   %s" % label)
    else:
        failures += 1
        print("FAIL %s %s" % (label, detail), file=sys.stderr)


def default_signals():
    # A shell may have ignored SIGINT for background jobs; these runs must
    # see the default disposition, as a user's terminal would give them.
    for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGXFSZ):
        signal.signal(sig, signal.SIG_DFL)


def size_limit(ignore_sigxfsz):
    def setup():
        default_signals()
        if ignore_sigxfsz:
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (LIMIT, LIMIT))
    return setup


def run(cmd, cwd, setup=default_signals):
    return subprocess.run(cmd, cwd=cwd, capture_output=True, preexec_fn=setup)


def interrupted(cmd, cwd, sig, when):
    """Runs cmd with the signal delivered at its when-th write system call."""
    wrapped = [STRACE, "-f", "-o", os.devnull, "-e", "trace=write",
               "-e", "inject=write:signal=%s:when=%d" % (sig, when)] + cmd
    return run(wrapped, cwd)


def leftovers(directory, keep):
    return sorted(set(os.listdir(directory)) - set(keep))


def read(path):
    """The file's bytes, or None when it is gone."""
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def write(path, text):
    with open(path, "w") as f:
        f.write(text)


def failed_runs(quom, tmp):
    """(label, runner, expected status or None for a signal death, text)."""
    cases = [
        ("overlap 3001", lambda cmd: run(cmd, tmp), 1, "fatal error 3001"),
        ("write error 3003", lambda cmd: run(cmd, tmp, size_limit(True)), 1, "fatal error 3003"),
        ("file size limit SIGXFSZ", lambda cmd: run(cmd, tmp, size_limit(False)), -signal.SIGXFSZ, ""),
    ]
    if STRACE:
        for sig in ("SIGINT", "SIGTERM"):
            cases.append(("%s while writing" % sig,
                          lambda cmd, sig=sig: interrupted(cmd, tmp, sig, 3),
                          -getattr(signal, sig), ""))
    return cases


def output_cases(quom, tmp):
    good = os.path.join(tmp, "good.asm")
    overlap = os.path.join(tmp, "overlap.asm")
    write(good, GOOD)
    write(overlap, OVERLAP)
    for module, opts in MODULES:
        out = os.path.join(tmp, "out." + module)
        base = [quom, "-quiet", "-F" + module] + opts + ["-o", out]
        first = run(base + [good], tmp)
        check("%s: a good run writes the file" % module, first.returncode == 0 and os.path.getsize(out) > LIMIT,
              first.stderr.decode())
        previous = read(out)
        for label, runner, status, text in failed_runs(quom, tmp):
            if label.startswith("overlap") and module == "test":
                continue  # the dump shows overlapping sections as they are
            source = overlap if label.startswith("overlap") else good
            # A file size limit only fails the module whose file outgrows it.
            p = runner(base + [source])
            err = p.stderr.decode()
            check("%s: %s fails" % (module, label), p.returncode == status and text in err,
                  "status %d: %s" % (p.returncode, err[-300:]))
            check("%s: %s keeps the previous file" % (module, label), read(out) == previous)
            left = leftovers(tmp, ["good.asm", "overlap.asm"] + ["out." + m for m, _ in MODULES])
            check("%s: %s leaves no temporary file" % (module, label), not left, str(left))


def listing_cases(quom, tmp):
    good = os.path.join(tmp, "good.asm")
    lst = os.path.join(tmp, "prog.lst")
    base = [quom, "-quiet", "-Ftest", "-o", os.devnull, "-L", lst, good]
    first = run(base, tmp)
    check("listing: a good run writes it", first.returncode == 0 and os.path.getsize(lst) > LIMIT)
    previous = read(lst)
    cases = [("write error", lambda: run(base, tmp, size_limit(True)), 1, "fatal error 69: write error on <%s>" % lst),
             ("file size limit SIGXFSZ", lambda: run(base, tmp, size_limit(False)), -signal.SIGXFSZ, "")]
    if STRACE:
        cases += [("SIGTERM while writing", lambda: interrupted(base, tmp, "SIGTERM", 3), -signal.SIGTERM, ""),
                  ("SIGINT while writing", lambda: interrupted(base, tmp, "SIGINT", 3), -signal.SIGINT, "")]
    for label, runner, status, text in cases:
        p = runner()
        err = p.stderr.decode()
        check("listing: %s fails" % label, p.returncode == status and text in err,
              "status %d: %s" % (p.returncode, err[-300:]))
        check("listing: %s keeps the previous listing" % label, read(lst) == previous)
        left = leftovers(tmp, ["good.asm", "overlap.asm", "prog.lst"] + ["out." + m for m, _ in MODULES])
        check("listing: %s leaves no temporary file" % label, not left, str(left))
    # Devices are written directly; their errors are reported.
    p = run([quom, "-quiet", "-o", os.devnull, "-L", "/dev/full", good], tmp)
    check("listing: /dev/full is a write error",
          p.returncode == 1 and "fatal error 69: write error on </dev/full>" in p.stderr.decode(), p.stderr.decode())
    p = run([quom, "-quiet", "-Fbin", "-o", os.devnull, "-L", os.devnull, good], tmp)
    check("output and listing to /dev/null", p.returncode == 0 and os.path.exists(os.devnull), p.stderr.decode())
    p = run([quom, "-quiet", "-Fbin", "-o", "/dev/full", good], tmp)
    check("output: /dev/full is a write error",
          p.returncode == 1 and "fatal error 3003: write error" in p.stderr.decode(), p.stderr.decode())


def same_file_cases(quom, tmp):
    d = os.path.join(tmp, "same")
    os.mkdir(d)
    write(os.path.join(d, "main.asm"), '        include "part.inc"\n        incbin "data.bin"\n')
    write(os.path.join(d, "part.inc"), "        nop\n")
    write(os.path.join(d, "data.bin"), "xyz")
    os.symlink("main.asm", os.path.join(d, "link.asm"))
    originals = {name: read(os.path.join(d, name)) for name in ("main.asm", "part.inc", "data.bin")}
    cases = [
        ("-o the source", ["-o", "main.asm", "main.asm"], "main.asm"),
        ("-L the source", ["-L", "main.asm", "main.asm"], "main.asm"),
        ("-o an included file", ["-o", "part.inc", "main.asm"], "part.inc"),
        ("-L a binary include", ["-L", "data.bin", "main.asm"], "data.bin"),
        ("-o the source spelled ./", ["-o", "./main.asm", "main.asm"], "./main.asm"),
        ("-o a link to the source", ["-o", "link.asm", "main.asm"], "link.asm"),
        ("-o the source by its absolute name", ["-o", os.path.join(d, "main.asm"), "main.asm"],
         os.path.join(d, "main.asm")),
        ("-M the source", ["-M", "main.asm", "main.asm"], "main.asm"),
        ("-sym an included file", ["-sym", "part.inc", "main.asm"], "part.inc"),
    ]
    for label, args, named in cases:
        p = run([quom, "-quiet", "-Fbin"] + args, d)
        err = p.stderr.decode()
        check("refused: %s" % label,
              p.returncode == 1 and ("fatal error 68: output file is the same as an input: <%s>" % named) in err,
              err)
        check("refused: %s changes no file" % label,
              all(read(os.path.join(d, n)) == data for n, data in originals.items()))
        left = leftovers(d, ["main.asm", "part.inc", "data.bin", "link.asm"])
        check("refused: %s writes nothing" % label, not left, str(left))


def replacement_cases(quom, tmp):
    d = os.path.join(tmp, "replace")
    os.mkdir(d)
    write(os.path.join(d, "a.asm"), "        db 1,2,3\n")
    out = os.path.join(d, "a.bin")
    write(out, "old")
    os.chmod(out, 0o751)
    p = run([quom, "-quiet", "-Fbin", "-o", out, "a.asm"], d)
    check("replaced output keeps its permissions",
          p.returncode == 0 and read(out) == b"\x01\x02\x03" and stat.S_IMODE(os.stat(out).st_mode) == 0o751,
          oct(os.stat(out).st_mode))
    target = os.path.join(d, "target.bin")
    write(target, "old")
    os.symlink("target.bin", os.path.join(d, "via.bin"))
    p = run([quom, "-quiet", "-Fbin", "-o", "via.bin", "a.asm"], d)
    check("writing through a link replaces the file it points to",
          p.returncode == 0 and os.path.islink(os.path.join(d, "via.bin")) and read(target) == b"\x01\x02\x03")
    # A file that may not be written is still refused, as it was when files
    # were written in place (unless this test runs with root's rights).
    locked = os.path.join(d, "locked.bin")
    write(locked, "old")
    os.chmod(locked, 0o444)
    if not os.access(locked, os.W_OK):
        p = run([quom, "-quiet", "-Fbin", "-o", locked, "a.asm"], d)
        check("a read-only output is refused", p.returncode == 1 and read(locked) == b"old"
              and "fatal error 14" in p.stderr.decode(), p.stderr.decode())
    left = leftovers(d, ["a.asm", "a.bin", "target.bin", "via.bin", "locked.bin"])
    check("replacements leave no temporary file", not left, str(left))


def side_file_cases(quom, tmp):
    """The dependency and symbol files are written like the output."""
    d = os.path.join(tmp, "side")
    os.mkdir(d)
    write(os.path.join(d, "good.asm"), "start:  nop\n")
    write(os.path.join(d, "bad.asm"), "start:  nop\n        db 300\n")
    base = [quom, "-quiet", "-Fbin", "-o", "a.bin", "-M", "a.d", "-sym", "a.sym"]
    p = run(base + ["good.asm"], d)
    check("-M and -sym: a good run writes both", p.returncode == 0 and read(os.path.join(d, "a.sym")) == b"0000 start\n"
          and read(os.path.join(d, "a.d")).startswith(b"a.bin: good.asm"), p.stderr.decode())
    previous = {n: read(os.path.join(d, n)) for n in ("a.bin", "a.d", "a.sym")}
    p = run(base + ["bad.asm"], d)
    check("-M and -sym: a failed run keeps the previous files",
          p.returncode == 1 and all(read(os.path.join(d, n)) == data for n, data in previous.items()))
    for option in ("-M", "-sym"):
        p = run([quom, "-quiet", "-Fbin", "-o", "a.bin", option, "/dev/full", "good.asm"], d)
        check("%s /dev/full is a write error" % option,
              p.returncode == 1 and "fatal error 3003: write error" in p.stderr.decode(), p.stderr.decode())
    # Standard output is written directly: no temporary file anywhere.
    p = run([quom, "-quiet", "-Fbin", "-o", "-", "good.asm"], d)
    check("-o - writes standard output", p.returncode == 0 and p.stdout == b"\x00", p.stderr.decode())
    left = leftovers(d, ["good.asm", "bad.asm", "a.bin", "a.d", "a.sym"])
    check("side files leave no temporary file", not left, str(left))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--quom", required=True)
    quom = os.path.abspath(ap.parse_args().quom)
    if not STRACE:
        print("note: strace is missing; the cases with a signal while writing are left out")
    with tempfile.TemporaryDirectory() as tmp:
        output_cases(quom, tmp)
        listing_cases(quom, tmp)
        same_file_cases(quom, tmp)
        replacement_cases(quom, tmp)
        side_file_cases(quom, tmp)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
