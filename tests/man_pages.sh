#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The man pages render without a single warning, with groff at its strictest
# and through man as a reader (and lintian) would.
# Usage: man_pages.sh DIRECTORY_OF_PAGES
set -u
pages=$(realpath "$1")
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

# The check itself: a page with a roff fault is caught.
case_a_faulty_page_is_caught() {
  printf '.TH X 1\n.SH NAME\nx \\- y\n.BOGUS\n\\fQ\n' >bad.1
  [[ -n $(page_warnings bad.1) ]] || fail "no warning for bad.1"
}

run_cases
