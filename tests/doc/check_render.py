#!/usr/bin/env python3
"""A manual page renders without a single warning, both through groff with every
warning enabled and through man(1) as a reader sees it."""
import os
import subprocess
import sys


def main():
    page = sys.argv[1]
    runs = [
        ["groff", "-man", "-ww", "-z", page],
        ["man", "--warnings", "-l", page],
    ]
    failed = False
    for command in runs:
        result = subprocess.run(command, capture_output=True, text=True,
                                env={**os.environ, "MANWIDTH": "80", "MAN_KEEP_FORMATTING": ""})
        if result.returncode != 0 or result.stderr.strip():
            print(f"{' '.join(command)}: exit {result.returncode}\n{result.stderr}")
            failed = True
        elif command[0] == "man" and len(result.stdout.splitlines()) < 20:
            print(f"{' '.join(command)}: only {len(result.stdout.splitlines())} lines rendered")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
