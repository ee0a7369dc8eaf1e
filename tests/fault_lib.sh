# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers for the fault cases (a read-only place, a full file system, a run
# killed at a chosen point, a write that fails part way); sourced after
# e2e_lib.sh. The script sets kill_point to the path of the kill-point
# library (tests/kill_point) and, where it uses it, write_fault to the path
# of the write-fault library (tests/write_fault).

# Says why a case does not run; the case then returns 0. The line shows in
# the test's output, so a skipped case never passes unseen.
skip() {
  echo "SKIP ${FUNCNAME[1]}: $*"
}

# Mounts a file system of SIZE (tmpfs, "64k") at DIR for the rest of the
# case. Fails, after saying why, where this machine allows no mounting.
small_fs() {
  mkdir -p "$2"
  if ! mount -t tmpfs -o "size=$1,mode=755" tmpfs "$2" 2>"$tree.mount"; then
    echo "  cannot mount a tmpfs: $(cat "$tree.mount")"
    return 1
  fi
  mounts+=("$(realpath "$2")")
  trap 'for m in "${mounts[@]}"; do umount "$m"; done' EXIT
}

# Fills the file system that holds DIR until no byte more fits.
fill_fs() {
  cat /dev/zero >"$1/filler" 2>/dev/null
  [[ -s $1/filler ]] || fail "could not fill $1"
}

# Makes the directory DIR read-only with what it holds. As root, whom no
# permission bit stops, DIR becomes a read-only file system of its own;
# fails, after saying why, where that cannot be mounted.
read_only_dir() {
  local dir=$1
  if ((EUID != 0)); then
    chmod a-w "$dir"
    trap 'chmod -R u+w "$tree"' EXIT
    return 0
  fi
  mv "$dir" "$dir.was"
  small_fs 1m "$dir" || return 1
  cp -a "$dir.was/." "$dir/" && rm -rf "$dir.was"
  mount -o remount,ro "$dir" || fail "cannot remount $dir read-only"
}

# preloaded LIBRARY PROGRAM ARGS...: runs the program with the library
# preloaded (LD_PRELOAD). Under the emulator (a cross build, SUITE_EMULATOR)
# the library is built for the target, and no program of this machine could
# load it: the emulator is told to hand it to the program it runs.
preloaded() {
  local library=$1
  shift
  # LD_PRELOAD splits its list at blanks and colons: a library below a path
  # that holds one (a clone in "~/my work") is passed by a link without.
  # The link lies in a directory of this run's own, made new.
  if [[ $library == *[[:space:]:]* ]]; then
    local links status
    links=$(mktemp -d /tmp/suite-preload.XXXXXX) || return 1
    ln -s "$library" "$links/${library##*/}"
    preloaded "$links/${library##*/}" "$@"
    status=$?
    rm -rf "$links"
    return "$status"
  fi
  if [[ -n ${SUITE_EMULATOR:-} ]]; then
    QEMU_SET_ENV="LD_PRELOAD=$library" "$@"
  else
    LD_PRELOAD="$library" "$@"
  fi
}

# Runs PROGRAM ARGS... killed (SIGKILL) just before its Nth call of CALL
# (open, write, close, rename, renameat2, unlink); $code is 137 when the kill
# came, else the program's exit code.
killed_run() {
  local call=$1 n=$2
  shift 2
  # The subshell keeps the shell's own note of the kill off the output.
  (
    DOSROOT="$tree" KILL_POINT="$call:$n" \
      ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" \
      preloaded "$kill_point" "$@" >"$tree.out" 2>"$tree.err"
    exit $?
  ) 2>/dev/null
  code=$?
}

# Runs PROGRAM ARGS... (as run does) on a disk that fails under one file:
# FAULT is NAME:BYTES:ERROR, so that after BYTES bytes written to the file
# whose path ends in NAME a write falls short and the next one fails with
# ERROR (ENOSPC or EIO); see tests/write_fault.
faulty_run() {
  local fault=$1
  shift
  WRITE_FAULT="$fault" \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" \
    run preloaded "$write_fault" "$@"
}

# For every call of each file operation that PROGRAM ARGS... makes: lays the
# case's files afresh with the function SETUP, runs the program killed just
# before that call, and calls the function CHECK with "CALL N" as its
# arguments. The calls of one operation are taken in turn until a run is no
# longer killed.
each_kill_point() {
  local setup=$1 check=$2 call n kills=0
  shift 2
  for call in open write close rename renameat2 unlink; do
    for ((n = 1; ; n++)); do
      ((n <= 500)) || fail "more than 500 calls of $call"
      find . -mindepth 1 -delete
      "$setup"
      killed_run "$call" "$n" "$@"
      ((code == 137)) || break
      kills=$((kills + 1))
      "$check" "$call" "$n"
    done
  done
  # No kill at all: the library was not preloaded, and nothing was tested.
  ((kills > 0)) || fail "no run was killed; console: '$(cat "$tree.err")'"
}

# Runs PROGRAM ARGS... as run does, as the unprivileged user nobody when the
# script runs as root (whom no permission bit stops): the tree becomes
# nobody's first. Fails, after saying why, where privileges cannot be
# dropped; the case then says SKIP.
run_unprivileged() {
  if ((EUID != 0)); then
    run "$@"
    return 0
  fi
  chown -R nobody:nogroup "$tree" && chmod 755 "$tree" ||
    { echo "  cannot give the tree to nobody"; return 1; }
  setpriv --reuid=nobody --regid=nogroup --clear-groups true 2>/dev/null ||
    { echo "  cannot drop privileges with setpriv"; return 1; }
  run setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"
}

# Writes a message text to FILE: START_LINE, then LINES lines of 62
# characters ended by LF (1600000 make 100 MB).
long_text() {
  { printf '%s\r\n' "$3"; yes "$(printf '%062d' 0)" | head -n "$2"; } >"$1"
}

# True under the emulator (a cross build, SUITE_EMULATOR): a limit on the
# data of the process then bounds the emulator's own buffers (qemu-user
# takes more than 128 MB for its translated code), not the program's.
emulated() {
  [[ -n ${SUITE_EMULATOR:-} ]]
}

# True when PROGRAM was built with the address sanitizer, which reserves
# more address space than any limit on the data a test would set.
sanitized() {
  grep -q __asan_init "$1"
}
