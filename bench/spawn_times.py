#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Times whole processes, the way the BBS meets them: from the start of the
program to the end of its wait.

  spawn_times.py [--block N] REPEAT DIR NAME=COMMAND [NAME=COMMAND ...]

Each COMMAND is a shell-free argument list separated by the unit separator
(\\x1f); a leading run of VAR=VALUE words in it sets the environment (the
value "-" removes the variable). Every command runs once unmeasured to warm
the page cache, then REPEAT times, the commands taking turns, so that a
change in the machine's load hits all of them alike. With --block N each
turn is N runs of one command one after another (the last turn may be
shorter), as the BBS starts the filter for one message after another; the
turns keep a change in the load from falling on one command alone. Standard output and
standard error go to /dev/null; the current directory is DIR.

Prints one line per command: NAME, the minimum and the median wall time in
milliseconds, the median of user plus system time in milliseconds and the
exit codes seen. (No memory figure: a child started from this interpreter
inherits the interpreter's own peak in its resident set size.)
"""

import os
import statistics
import sys
import time


def parse(entry):
    name, command = entry.split("=", 1)
    words = command.split("\x1f")
    env = dict(os.environ)
    while words and "=" in words[0] and not words[0].startswith("/"):
        var, value = words.pop(0).split("=", 1)
        if value == "-":
            env.pop(var, None)
        else:
            env[var] = value
    return name, words, env


def run_once(words, env, cwd):
    null = os.open(os.devnull, os.O_RDWR)
    try:
        start = time.perf_counter_ns()
        pid = os.posix_spawn(
            words[0], words, env,
            file_actions=[(os.POSIX_SPAWN_DUP2, null, 0),
                          (os.POSIX_SPAWN_DUP2, null, 1),
                          (os.POSIX_SPAWN_DUP2, null, 2)])
        _, status, usage = os.wait4(pid, 0)
        wall = time.perf_counter_ns() - start
    finally:
        os.close(null)
    cpu = usage.ru_utime + usage.ru_stime
    return wall / 1e6, cpu * 1e3, os.waitstatus_to_exitcode(status)


def main(argv):
    argv = list(argv)
    block = 1
    if len(argv) > 2 and argv[1] == "--block":
        block = int(argv[2])
        del argv[1:3]
        if block < 1:
            sys.exit("spawn_times.py: --block needs a positive number")
    if len(argv) < 4:
        sys.exit(__doc__)
    repeat = int(argv[1])
    cwd = argv[2]
    commands = [parse(entry) for entry in argv[3:]]
    os.chdir(cwd)
    samples = {name: [] for name, _, _ in commands}
    for name, words, env in commands:
        run_once(words, env, cwd)  # warms the page cache, not counted
    done = 0
    while done < repeat:
        turn = min(block, repeat - done)
        for name, words, env in commands:
            for _ in range(turn):
                samples[name].append(run_once(words, env, cwd))
        done += turn
    for name, _, _ in commands:
        runs = samples[name]
        walls = [r[0] for r in runs]
        cpus = [r[1] for r in runs]
        codes = sorted({r[2] for r in runs})
        print(name, f"{min(walls):.3f}", f"{statistics.median(walls):.3f}",
              f"{statistics.median(cpus):.3f}", ",".join(map(str, codes)))


if __name__ == "__main__":
    main(sys.argv)
