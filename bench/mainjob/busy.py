#!/usr/bin/env python3
"""Runs a command while every processor of the machine is kept busy by twice as many spinning
processes as it has processors, and exits with the command's status. The spinners end with the
command (and after ten minutes at most, should this script be killed first).

    python3 bench/mainjob/busy.py command [argument ...]"""
import contextlib
import os
import subprocess
import sys

# SIGALRM's default action ends the process.
SPINNER = "import signal\nsignal.alarm(600)\nwhile True:\n    pass"


@contextlib.contextmanager
def busy_processors():
    """Twice as many spinning processes as processors while the block runs."""
    spinners = [subprocess.Popen([sys.executable, "-c", SPINNER])
                for _ in range(2 * (os.cpu_count() or 1))]
    try:
        yield len(spinners)
    finally:
        for spinner in spinners:
            spinner.kill()
        for spinner in spinners:
            spinner.wait()


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    with busy_processors():
        sys.exit(subprocess.run(sys.argv[1:]).returncode)
