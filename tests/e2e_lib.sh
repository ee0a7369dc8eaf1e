# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers for the end-to-end scripts; sourced, not run.
#
# A script defines one function per case, named case_*, and ends with
# run_cases. Each case runs in a subshell inside a fresh directory that is
# both DOSROOT and the current directory; a failed expectation ends the case.

e2e_failures=0

# Writes a file below the tree with exactly these bytes (printf escapes such
# as \r\n are expanded).
lay() {
  mkdir -p "$(dirname "$1")"
  printf "$2" >"$1"
}

# Runs a program with DOSROOT set to the tree; its exit code lands in $code,
# its standard output and standard error in $out and $err. FBBCONF names a
# file that does not exist unless the case sets one, so that without FBB the
# DOS layout holds whether or not the machine has the BBS installed.
run() {
  DOSROOT="$tree" FBBCONF="${FBBCONF-/no-fbb.conf}" "$@" >"$tree.out" 2>"$tree.err"
  code=$?
  out=$(cat "$tree.out")
  err=$(cat "$tree.err")
}

fail() {
  echo "  $*" >&2
  exit 1
}

expect_code() {
  [[ $code == "$1" ]] || fail "exit code $code, want $1"
}

# The file holds exactly these bytes (printf escapes expanded).
expect_file() {
  [[ -f $1 ]] || fail "$1 missing"
  cmp -s "$1" <(printf "$2") || fail "$1 holds '$(cat -v "$1")'"
}

expect_missing() {
  [[ ! -e $1 ]] || fail "$1 exists"
}

expect_silent() {
  [[ -z $out && -z $err ]] || fail "console: '$out$err'"
}

run_cases() {
  local c
  for c in $(declare -F | awk '$3 ~ /^case_/ {print $3}'); do
    tree=$(mktemp -d)
    if (cd "$tree" && "$c"); then
      echo "ok   $c"
    else
      echo "FAIL $c" >&2
      e2e_failures=$((e2e_failures + 1))
    fi
    rm -rf "$tree" "$tree.out" "$tree.err"
  done
  ((e2e_failures == 0))
}

# held_file OUT TYPE STATUS ROUTE SENDER TO BID TITLE TEXT_FILE: a held
# message as the BBS writes it in the DOS layout: the 256-byte header holding
# the record (fbbrec) and the text of TEXT_FILE.
held_file() {
  mkdir -p "$(dirname "$1")"
  fbbrec --layout dos held "$1" "type=$2" "status=$3" "route=$4" "from=$5" \
    "to=$6" "bid=$7" "title=$8" <"$9" || fail "fbbrec could not write $1"
}

# The record tool (tools/fbbrec), whose path CTest gives in FBBREC: every
# dirmes.sys record and held message a script writes or reads goes through
# it, on the layouts the programs use.
fbbrec() {
  "${FBBREC:?FBBREC names the built fbbrec}" "$@"
}
