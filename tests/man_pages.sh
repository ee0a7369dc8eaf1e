#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The man pages render without a single warning, with groff at its strictest
# and through man as a reader (and lintian) would.
# Each page also names every option its program accepts and every exit code
# the program's source gives a name to, so that a page cannot fall behind
# its program where a machine can tell.
# Usage: man_pages.sh DIRECTORY_OF_PAGES [SOURCE_DIRECTORY]
set -u
pages=$(realpath "$1")
sources=$(realpath "${2:-$(dirname "$0")/..}")
source "$(dirname "$0")/e2e_lib.sh"

# Every warning of groff or man for one page, on standard output.
page_warnings() {
  groff -ww -man -z "$1" 2>&1
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$1" 2>&1 >/dev/null
}

case_every_program_has_a_page() {
  local p
  for p in telvanix tansik kivo gestola; do
    [[ -f $pages/$p.1 ]] || fail "$p.1 missing"
  done
}

case_pages_render_without_warnings() {
  local page msg
  for page in "$pages"/*.1; do
    msg=$(page_warnings "$page")
    [[ -z $msg ]] || fail "$(basename "$page"): $msg"
  done
}

# program:folder:files with its named exit codes (constexpr int kName = N;
# in the files given, outside the tests).
readonly programs=(
  "telvanix:filter:filter/exit_codes.h filter/explain.h common/usage.h"
  "tansik:hold:hold/tansik.cpp common/usage.h"
  "kivo:release:release/dialogue.h common/usage.h"
  "gestola:feeder:feeder/gestola.cpp common/usage.h"
)

# The long options a program's folder compares its arguments with.
options_of() {
  grep -ohE '"--[a-z-]+"' $(ls "$sources/$1"/*.cpp | grep -v _test) | tr -d '"' | sort -u
}

# The exit codes the files give a name to.
codes_of() {
  local f
  for f in $1; do
    sed -nE 's/.*constexpr int k[A-Za-z]+ = ([0-9]+);.*/\1/p' "$sources/$f"
  done | sort -un
}

# The page's EXIT STATUS section, tags and text.
exit_section() {
  sed -n '/^\.SH EXIT STATUS/,/^\.SH /p' "$1"
}

case_pages_name_every_option_and_exit_code() {
  local entry name folder files option code section
  for entry in "${programs[@]}"; do
    IFS=: read -r name folder files <<<"$entry"
    for option in $(options_of "$folder"); do
      grep -qF -- "${option//-/\\-}" "$pages/$name.1" ||
        fail "$name.1 does not name the option $option"
    done
    section=$(exit_section "$pages/$name.1")
    [[ -n $section ]] || fail "$name.1 has no EXIT STATUS section"
    for code in $(codes_of "$files"); do
      grep -qE "^\.B \"?([0-9]+, )*$code([,\" ]|$)" <<<"$section" ||
        fail "$name.1 does not give the exit code $code under EXIT STATUS"
    done
  done
}

# The check itself: a page with a roff fault is caught.
case_a_faulty_page_is_caught() {
  printf '.TH X 1\n.SH NAME\nx \\- y\n.BOGUS\n\\fQ\n' >bad.1
  [[ -n $(page_warnings bad.1) ]] || fail "no warning for bad.1"
}

run_cases
