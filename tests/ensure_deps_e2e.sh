#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tools/ensure-deps against stand-ins for dpkg-query, apt-get and cmake, so
# that nothing is installed: what it installs, how it waits while another
# process holds the package manager's lock, and what a user without root is
# told.
# Usage: ensure_deps_e2e.sh PATH_OF_ENSURE_DEPS
set -u
ensure_deps=$(realpath "$1")
source "$(dirname "$0")/e2e_lib.sh"

# The stand-ins, in $tree/bin. $tree/installed lists the installed packages,
# one a line; $tree/calls gets one line per apt-get call. The lines of
# $tree/apt-fails are taken in turn, one per apt-get call: an empty line lets
# the call work, any other is the output of a call that fails ("\n" between
# its lines).
stand_ins() {
  mkdir -p bin
  : >installed
  : >calls
  : >apt-fails
  cat >bin/dpkg-query <<'EOF'
#!/usr/bin/env bash
fmt=
pkgs=()
for a; do
  case $a in -W) ;; -f=*) fmt=${a#-f=} ;; *) pkgs+=("$a") ;; esac
done
for p in "${pkgs[@]}"; do
  grep -qx "$p" "$STAND_IN/installed" || exit 1
  out=${fmt//'${Status}'/install ok installed}
  out=${out//'${Package}'/$p}
  printf '%s' "${out//'${Version}'/1.$p}"
done
EOF
  cat >bin/apt-get <<'EOF'
#!/usr/bin/env bash
echo "$*" >>"$STAND_IN/calls"
if [[ -s $STAND_IN/apt-fails ]]; then
  failure=$(head -n 1 "$STAND_IN/apt-fails")
  sed -i 1d "$STAND_IN/apt-fails"
  [[ -z $failure ]] || { printf "$failure\n"; exit 100; }
fi
echo "Reading package lists..."
[[ $* == *install* ]] || exit 0
for a; do
  [[ $a == -* || $a == install || $a == DPkg* ]] || echo "$a" >>"$STAND_IN/installed"
done
EOF
  printf '#!/bin/sh\necho "cmake version 3.25.1"\n' >bin/cmake
  chmod 755 bin/* "$tree"
  chmod 644 installed calls apt-fails
}

# The cases that install run as root, or for an ordinary user through sudo:
# here a stand-in sudo that runs the command as that user, so that the same
# stand-in apt-get answers either way.
installer() {
  ((EUID == 0)) && return 0
  printf '#!/bin/sh\n[ "$1" = -n ] && shift\nexec "$@"\n' >bin/sudo
  chmod 755 bin/sudo
}

ensure() {
  run env STAND_IN="$tree" PATH="$tree/bin:$PATH" "$@" </dev/null
}

lists_held='Reading package lists...\nE: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (unattended-upgr)\nE: Unable to lock directory /var/lib/apt/lists/'
frontend_held='Reading package lists...\nE: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 5151 (apt-get)\nE: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?'

expect_calls() {
  local got
  got=$(cat calls)
  [[ $got == "$1" ]] || fail "apt-get calls:"$'\n'"$got"$'\n'"wanted:"$'\n'"$1"
}

case_nothing_missing_nothing_done() {
  stand_ins
  printf '%s\n' cmake g++ make >installed
  ensure "$ensure_deps" demo
  expect_code 0
  expect_silent
  expect_calls ""
}

# The lists' lock is held at the update, the dpkg lock at the install: each
# holder is named once, apt-get's own lock messages are not shown, and the
# end says what was installed.
case_waits_for_each_lock_and_names_what_it_installed() {
  stand_ins
  installer
  printf '%s\n' make >installed
  printf '%s\n' "$lists_held" "$lists_held" "" "$frontend_held" >apt-fails
  ensure "$ensure_deps" demo
  expect_code 0
  expect_calls $'-q update\n-q update\n-q update\n-q install -y --no-install-recommends cmake g++\n-q install -y --no-install-recommends cmake g++'
  local want_out
  want_out="ensure-deps: installing cmake g++
ensure-deps: another process holds the package manager's lock (/var/lib/apt/lists/lock, held by process 4242 (unattended-upgr)); waiting for it, at most 
ensure-deps: another process holds the package manager's lock (/var/lib/dpkg/lock-frontend, held by process 5151 (apt-get)); waiting for it, at most 
ensure-deps: installed cmake 1.cmake, g++ 1.g++"
  [[ $(sed 's/at most [0-9]*s more$/at most /' <<<"$out") == "$want_out" ]] ||
    fail "console: '$out'"
  [[ -z $err ]] || fail "errors: '$err'"
}

case_gives_up_when_the_lock_stays_held() {
  stand_ins
  installer
  printf '%s\n' "$lists_held" "$lists_held" >apt-fails
  ensure env ENSURE_DEPS_LOCK_WAIT=0 "$ensure_deps" demo
  expect_code 1
  expect_calls "-q update"
  [[ $err == "ensure-deps: gave up after 0s waiting for the package manager's lock (/var/lib/apt/lists/lock, held by process 4242 (unattended-upgr))" ]] ||
    fail "errors: '$err'"
  [[ $out != *installed* ]] || fail "console: '$out'"
}

# Any other failure ends the run at once, with all of apt-get's messages.
case_another_failure_is_shown_whole() {
  stand_ins
  installer
  printf '%s\n' 'E: Could not open lock file /var/lib/dpkg/lock-frontend - open (13: Permission denied)\nE: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), are you root?' >apt-fails
  ensure "$ensure_deps" demo
  expect_code 100
  expect_calls "-q update"
  [[ $out == *"(13: Permission denied)"* && $err == *"are you root?"* ]] ||
    fail "console: '$out' errors: '$err'"
  [[ $out$err != *"holds the package manager's lock"* && $out != *installed* ]] ||
    fail "console: '$out' errors: '$err'"
}

# No root and no sudo: one line naming the packages, nothing attempted.
case_without_root_one_line_names_the_packages() {
  stand_ins
  printf '%s\n' g++ >installed
  local as=()
  local script=$ensure_deps
  if ((EUID == 0)); then
    as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    # A copy nobody can reach: the checkout may lie below a private home.
    chmod 755 "$tree"
    cp "$ensure_deps" "$tree/ensure-deps" && chmod 755 "$tree/ensure-deps"
    script=$tree/ensure-deps
  elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    echo "SKIP: this user has sudo without a password, and cannot drop it"
    return 0
  fi
  ensure "${as[@]}" "$script" demo
  expect_code 1
  expect_calls ""
  [[ -z $out && $err == "ensure-deps: needs root or sudo to install the missing packages; as root, run: apt-get install cmake make" ]] ||
    fail "console: '$out' errors: '$err'"
}

run_cases
