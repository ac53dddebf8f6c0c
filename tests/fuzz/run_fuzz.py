#!/usr/bin/env python3
"""Builds the libFuzzer target with clang and runs it for a while.

The target (tests/fuzz/fuzz_run.cpp) runs the whole assembler in-process on
each input under AddressSanitizer and UndefinedBehaviorSanitizer. Its first
two bytes choose the output module, the processor and a set of options; the
rest is the source.

The seed corpus is every golden case (tests/asm/*.asm) and example, each
given the two bytes that match the options on its first line; the dictionary
is written by quom_fuzz_dict from the assembler's tables. The corpus the
fuzzer grows is kept in BUILD/corpus between runs; an input that crashes,
leaks or runs out of time or memory is written to BUILD/findings/ and the
run fails. Every such finding becomes a golden case in tests/asm.

Without clang++ the run is skipped with a note (and succeeds).

Usage: run_fuzz.py [--seconds N] [--build DIR] [--fresh] [-- libFuzzer options...]
"""
import argparse
import os
import re
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# The rotation of fuzz_run.cpp: byte 0 is module + 5 * processor, byte 1 the
# flags.
MODULES = ["test", "bin", "hex", "srec", "tap"]
PROCESSORS = ["", "-8080", "-gbz80", "-hd64180", "-rcm2000", "-rcm3000", "-rcm4000"]
FLAGS = {"-esc": 0x01, "-dotdir": 0x02, "-nocase": 0x04, "-swapixiy": 0x08, "-rcmemu": 0x08, "-x": 0x20}


def selector(first_line):
    """The two leading bytes for a golden case, from its '; quom:' line."""
    options = first_line.split(":", 1)[1].split() if first_line.startswith("; quom:") else []
    module, processor, flags = 0, 0, 0
    for option in options:
        if option.startswith("-F") and option[2:] in MODULES:
            module = MODULES.index(option[2:])
        elif option in PROCESSORS[1:]:
            processor = PROCESSORS.index(option)
        flags |= FLAGS.get(option, 0)
    # Every fourth seed also runs twice, checking that nothing of a run
    # stays for the next.
    return bytes([module + len(MODULES) * processor, flags])


def write_seeds(directory):
    os.makedirs(directory, exist_ok=True)
    count = 0
    sources = []
    for sub in ("tests/asm", "examples"):
        folder = os.path.join(ROOT, sub)
        sources += [os.path.join(folder, n) for n in sorted(os.listdir(folder)) if n.endswith(".asm")]
    for i, path in enumerate(sources):
        with open(path, "rb") as f:
            text = f.read()
        first = text.split(b"\n", 1)[0].decode("utf-8", "replace")
        head = bytearray(selector(first))
        if i % 4 == 0:
            head[1] |= 0x80
        name = os.path.relpath(path, ROOT).replace(os.sep, "_")
        with open(os.path.join(directory, name), "wb") as f:
            f.write(bytes(head) + text)
        count += 1
    return count


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seconds", type=int, default=60)
    parser.add_argument("--build", default=os.path.join(ROOT, "build-fuzz"))
    parser.add_argument("--jobs", default=os.environ.get("JOBS", "2"))
    parser.add_argument("--fresh", action="store_true",
                        help="start from the seeds alone: libFuzzer first runs every input of the corpus, "
                             "however many, so a corpus grown over long runs would stretch a short run")
    parser.add_argument("extra", nargs="*", help="more libFuzzer options")
    args = parser.parse_args()

    clang = shutil.which("clang++")
    if not clang:
        print("note: clang++ is missing; the fuzzer's run is skipped (Debian package clang)")
        return 0

    build = os.path.abspath(args.build)
    subprocess.run(["cmake", "-S", ROOT, "-B", build, "-DCMAKE_CXX_COMPILER=" + clang, "-DQUOM_FUZZ=ON",
                    "-DCMAKE_BUILD_TYPE=RelWithDebInfo"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build, "-j" + args.jobs, "--target", "quom_fuzz", "quom_fuzz_dict"],
                   check=True)

    dictionary = os.path.join(build, "quom.dict")
    with open(dictionary, "w") as f:
        subprocess.run([os.path.join(build, "quom_fuzz_dict")], check=True, stdout=f)
    with open(dictionary) as f:
        entries = set(line.strip() for line in f)
    words = len(entries)
    # One word of each table: an empty or broken dictionary would only make
    # the fuzzer slower to find anything, which no run would show.
    wanted = ['"ld"', '"lljp"', '"org"', '".endm"', '"rept"', '"(hl)"', '"jkhl"', '"<<"', '"\\\\@"']
    missing = [w for w in wanted if w not in entries]
    if missing:
        print("fuzz: FAILED: the dictionary lacks %s" % " ".join(missing))
        return 1
    seeds = os.path.join(build, "seeds")
    shutil.rmtree(seeds, ignore_errors=True)
    seed_count = write_seeds(seeds)
    corpus = os.path.join(build, "corpus")
    findings = os.path.join(build, "findings")
    if args.fresh:
        shutil.rmtree(corpus, ignore_errors=True)
    os.makedirs(corpus, exist_ok=True)
    os.makedirs(findings, exist_ok=True)

    command = [os.path.join(build, "quom_fuzz"), "-max_total_time=%d" % args.seconds, "-dict=" + dictionary,
               "-close_fd_mask=3", "-timeout=60", "-rss_limit_mb=3072", "-max_len=16384",
               "-print_final_stats=1", "-artifact_prefix=" + findings + os.sep] + args.extra + [corpus, seeds]
    print("fuzz: %d seeds, %d dictionary words, %d s: %s" % (seed_count, words, args.seconds, " ".join(command)))
    sys.stdout.flush()
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=1", UBSAN_OPTIONS="print_stacktrace=1")
    p = subprocess.run(command, stderr=subprocess.PIPE, env=env)
    log = p.stderr.decode("utf-8", "replace")

    runs = re.search(r"stat::number_of_executed_units:\s*(\d+)", log)
    seconds = re.search(r"Done (\d+) runs in (\d+) second", log)
    features = re.findall(r"ft: (\d+) corp: (\d+)/", log)
    if p.returncode != 0:
        sys.stderr.write(log[-6000:])
        print("fuzz: FAILED (status %d); the input is in %s" % (p.returncode, findings))
        return 1
    if runs and seconds and int(seconds.group(2)) > 0:
        executed, elapsed = int(runs.group(1)), int(seconds.group(2))
        last = features[-1] if features else ("?", "?")
        print("fuzz: %d executions in %d s, %d per second; %s features, corpus of %s inputs; no finding"
              % (executed, elapsed, executed // elapsed, last[0], last[1]))
    else:
        print(log[-2000:])
    return 0


if __name__ == "__main__":
    sys.exit(main())
