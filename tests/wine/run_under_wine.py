"""Runs one Windows program under Wine in a session of its own (virtual display, private
prefix), passes its output through and exits with its exit code.

Usage: run_under_wine.py PROGRAM [ARGUMENTS...]
"""

import sys

from wine_harness import WineSession

# The whole program's run; `timeout` ends it (exit code 124) when it hangs.
RUN_LIMIT_S = 600


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    program, *arguments = sys.argv[1:]
    with WineSession() as wine:
        completed = wine.run(program, arguments, timeout=RUN_LIMIT_S)
    sys.stdout.write(completed.stdout)
    sys.stderr.write(completed.stderr)
    if completed.returncode == 124:
        sys.stderr.write(f"{program} did not finish within {RUN_LIMIT_S} s\n")
    return completed.returncode


if __name__ == "__main__":
    sys.exit(main())
