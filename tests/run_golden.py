#!/usr/bin/env python3
"""Runs one end-to-end case: tests/asm/NAME.asm beside NAME.expect.

The fixture's first line may hold the command line as "; quom: ARGS".
{src} stands for the fixture, {out} for the output file, {lst} for a
listing file and {aux} for one more file written beside the output (a
dependency or symbol file); without {src} the fixture name is appended,
without -o the output goes to {out}, and with {only} neither is added: quom
gets exactly the other arguments (none for "; quom: {only}"). Without such a line the arguments are
"-quiet". A lone "-" as the input name feeds the fixture on standard input;
with "-o -" the output part is what the run wrote to standard output.

NAME.expect holds the exit status, standard output, standard error, the
output file (bytes as a hex dump for -Fbin and -Ftap, else text) and the listing, each
after a "--- <part>" line, then the {aux} file when the command line names
it. --update rewrites it from the current run.
"""
import argparse
import os
import shlex
import subprocess
import sys
import tempfile

PARTS = ("status", "stdout", "stderr", "output", "listing")


def hexdump(data):
    if not data:
        return "(empty)\n"
    rows = []
    for i in range(0, len(data), 16):
        rows.append("%04x: %s" % (i, " ".join("%02x" % b for b in data[i:i + 16])))
    return "\n".join(rows) + "\n"


def run_case(quom, fixture):
    directory, name = os.path.split(os.path.abspath(fixture))
    with open(fixture, "rb") as f:
        first = f.readline().decode("latin-1").rstrip("\r\n")
    args = ["-quiet"]
    if first.startswith("; quom:"):
        args = shlex.split(first[len("; quom:"):])
    only = "{only}" in args
    args = [a for a in args if a != "{only}"]
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "out")
        lst = os.path.join(tmp, "listing")
        aux = os.path.join(tmp, "aux")
        subst = {"{src}": name, "{out}": out, "{lst}": lst, "{aux}": aux}
        argv = [a for a in args]
        for key, value in subst.items():
            argv = [a.replace(key, value) for a in argv]
        to_stdout = any(a == "-o" and b == "-" for a, b in zip(args, args[1:]))
        from_stdin = any(a == "-" and (i == 0 or args[i - 1] != "-o") for i, a in enumerate(args))
        if not only and not from_stdin and not any("{src}" in a for a in args):
            argv.append(name)
        if not only and "-o" not in args:
            argv += ["-o", out]
        stdin_data = None
        if from_stdin:
            with open(fixture, "rb") as f:
                stdin_data = f.read()
        proc = subprocess.run([quom] + argv, cwd=directory, capture_output=True, timeout=120, input=stdin_data)
        binary = any(a in ("-Fbin", "-Ftap") for a in argv)
        result = {
            "status": "%d\n" % proc.returncode,
            "stdout": "" if to_stdout else proc.stdout.decode("latin-1").replace(tmp, "TMP"),
            "stderr": proc.stderr.decode("latin-1").replace(tmp, "TMP"),
        }
        if to_stdout:
            result["output"] = hexdump(proc.stdout) if binary else proc.stdout.decode("latin-1")
        elif os.path.exists(out):
            with open(out, "rb") as f:
                data = f.read()
            result["output"] = hexdump(data) if binary else data.decode("latin-1")
        else:
            result["output"] = "(none)\n"
        if any("{aux}" in a for a in args):
            if os.path.exists(aux):
                with open(aux, "rb") as f:
                    result["aux"] = f.read().decode("latin-1").replace(tmp, "TMP")
            else:
                result["aux"] = "(none)\n"
        if os.path.exists(lst):
            with open(lst, "rb") as f:
                result["listing"] = f.read().decode("latin-1")
        else:
            result["listing"] = "(none)\n"
    return result


def render(result):
    text = []
    for part in PARTS + ("aux",):
        if part not in result:
            continue
        body = result[part]
        if body and not body.endswith("\n"):
            body += "\n(no line end)\n"
        text.append("--- %s\n%s" % (part, body))
    return "".join(text)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--quom", required=True)
    parser.add_argument("--update", action="store_true")
    parser.add_argument("fixtures", nargs="+")
    opts = parser.parse_args()
    failed = 0
    for fixture in opts.fixtures:
        expect_path = os.path.splitext(fixture)[0] + ".expect"
        actual = render(run_case(os.path.abspath(opts.quom), fixture))
        if opts.update:
            with open(expect_path, "w", encoding="latin-1", newline="\n") as f:
                f.write(actual)
            continue
        try:
            with open(expect_path, encoding="latin-1", newline="\n") as f:
                expected = f.read()
        except FileNotFoundError:
            print("%s: no %s" % (fixture, expect_path))
            failed += 1
            continue
        if expected != actual:
            failed += 1
            import difflib
            sys.stdout.writelines(difflib.unified_diff(
                expected.splitlines(True), actual.splitlines(True),
                expect_path, "actual"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
