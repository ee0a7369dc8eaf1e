# SPDX-License-Identifier: GPL-3.0-or-later
# Configuration and messages shared by the filter's end-to-end scripts;
# sourced after e2e_lib.sh.

# Writes a 34-line TELVANIX.CFG; each further argument N=TEXT sets line N.
# Lines 1 to 6 hold exit codes told apart from every fixed one.
config() {
  local file=$1 n
  shift
  local -a line=()
  line[1]="4 a listed word"
  line[2]=5 line[3]=6 line[4]=7 line[5]=8 line[6]=9
  line[10]=N0BBS
  line[11]='\FBB\mail.in'
  local set
  for set in "$@"; do line[${set%%=*}]=${set#*=}; done
  mkdir -p "$(dirname "$file")"
  for ((n = 1; n <= 34; n++)); do printf '%s\r\n' "${line[n]:-}"; done >"$file"
}

# A bulletin that carries the listed word CASINO in its text.
readonly spam='R:970603/1204Z @:N0BBS.#MN.USA.NOAM #:101 [Minneapolis] $:2201_W1BBS\r\n\r\nBig win at the Casino tonight!\r\n'
spam_bulletin() { lay "$1" "$spam"; }

readonly alarm='SP SYSOP < INSPCT\r\nFATAL ERROR!  CORRECT IMMEDIATELY!\r\n\r\nTELVANIX (286) 970603\r\n\r\nERROR:  The TELVANIX.CFG file was not found!\r\n\r\n/EX\r\n'
