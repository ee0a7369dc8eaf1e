#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tansik_kivo_fbb_e2e.sh TANSIK KIVO TELVANIX STAND_IN_DECODER - the hold
# processor and the release command beside the real BBS. Starts Debian's FBB
# daemon (xfbbd) in a scratch tree, its clock six times faster and set to a
# little before a full hour (package faketime), with
#   telvanix as its m_filter, holding bulletins with 7plus content (code 3),
#   "X tansik DECODER 30" in CRON.SYS, which the BBS runs at its start and
#     at the full hour, in its tool directory, with standard output unusable,
#   kivo as the PG program PGDIR/kivo,
# nothing set but the filter's M_FILTER.CFG, the daemon started as
# FBB_START says (start_bbs.sh: debian by default, or hand). A user enters a
# 7plus bulletin over the telnet port, which the BBS holds before it gives
# it a BID; two 7plus bulletins, each with its start line first in the
# text, are imported; the BBS holds them (the header overruns the first 7
# bytes of the text) and at the full hour tansik collects the three parts
# and the stand-in decoder assembles the files. Then the sysop logs in over
# the telnet port twice:
#   without SYS: PG KIVO, Y: the BBS refuses "FI BID -" and drops the
#     re-import as a duplicate; the held message is kept as .R7P;
#   with SYS (the challenge answered): PG KIVO, Y: the BBS runs "FI BID -"
#     and "PG KIVO", takes the re-import under its BID, and the filter lets
#     it pass; then the telnet user's bulletin: kivo says it has no BID,
#     re-imports it without one, and the BBS takes it in under a new BID.
# The whole test runs in a private network namespace where the machine
# allows one. Ends with "N passed, N failed"; a missing BBS fails.
set -u
here=$(cd "$(dirname "$0")" && pwd)
if [[ -z ${FBB_TEST_NETNS:-} ]] && unshare -n true >/dev/null 2>&1; then
  exec unshare -n env FBB_TEST_NETNS=yes bash "$0" "$@"
fi
tansik=${1:-} kivo=${2:-} telvanix=${3:-} decoder=${4:-}
source "$here/fbb_lib.sh"
source "$here/bbs_records.sh"
source "$here/sessions.sh"

# The sessions reach the daemon over the namespace's loopback: without it
# every connect fails ("Network is unreachable"), so that is the failure.
if [[ -n ${FBB_TEST_NETNS:-} ]]; then
  command -v ip >/dev/null ||
    give_up "ip(8) is missing, needed to bring up the private network's loopback:" \
      "apt-get install -y iproute2 (tools/ensure-deps installs it)"
  lo_error=$(ip link set lo up 2>&1) ||
    give_up "ip link set lo up failed in the private network namespace: $lo_error"
fi

for p in "$tansik" "$kivo" "$telvanix" "$decoder"; do
  [[ -x $p ]] || give_up "usage: tansik_kivo_fbb_e2e.sh TANSIK KIVO TELVANIX STAND_IN_DECODER (got '$p')"
done
needs_bbs
# Short paths: the BBS keeps only the first 79 characters of a CRON.SYS line.
work=$(mktemp -d "${TMPDIR:-/tmp}/tk-XXXXXX") || give_up "no scratch directory"
root=$work/bbs
files=$work/files
mkdir "$files"
install -m 755 "$tansik" "$work/tansik"
install -m 755 "$decoder" "$work/7plus"
cron_line="X $work/tansik $work/7plus 30"
((${#cron_line} < 80)) || give_up "the CRON.SYS line is too long for the BBS; set a shorter TMPDIR: $cron_line"

# --- the filter: bulletins with 7plus content are held (line 34; the filter
# sees 7plus content where it copies the parts, line 31: to a scratch file),
# the rest passes; a released message carries the release marker and passes
config=(
  "1 listed word: kill" "0" "0" "0" "0" "0" "0" "0"
  "N0SYS" "N0BBS" "$root/data/mail/mail.in" "0"
  "0" "0" "0" "0" "0" "0" "0" "0" "0" "0" "0" "0"
  "0 minimum text lines" "0" "0 no reports" "0" "0" "0"
  "$work/parts.in" "0" "0"
  "3 7plus bulletins: hold"
)
((${#config[@]} == 34)) || give_up "the test's configuration has ${#config[@]} lines, not 34"
printf '%s\r\n' "${config[@]}" >"$files/M_FILTER.CFG"
printf 'jackpot\r\n' >"$files/TELVANIX.WRD"

# bulletin NAME BID: a 7plus bulletin whose text begins with its start line.
bulletin() {
  printf 'SB ALL @ WW < N0ABC $%s\n%s part 1 of 1\n' "$2" "$1"
  printf ' go_7+. 001 of 001 %s 0012345 4A5F (7PLUS v2.1)\n' "$1"
  printf 'sx0123456789abcdef %s line %d\n' "$1" 1 "$1" 2 "$1" 3
  printf ' stop_7+. (%s/01)\n/EX\n' "${1%.*}.P01"
}
{
  bulletin PROG.ZIP 11_N0ABC
  bulletin TOOL.ZIP 22_N0ABC
} >"$files/mail.in"
printf '%s\n' "$cron_line" >"$files/cron.sys"

# --- the BBS: 210 of its seconds (35 s at this clock) before the full hour,
# so that its minute polls of the import file come before it
export XFBBD STAND_IN_LOG=$work/decoder.log STAND_IN_OUTPUT=ZIP
FBB_NETNS=$([[ -n ${FBB_TEST_NETNS:-} ]] && echo no || echo auto)
FBB_NETNS=$FBB_NETNS FBB_SPEED=6 FBB_HOUR_IN=210 FBB_LIFETIME=270 \
  FBB_FILTER=$telvanix FBB_FILTER_FILES="$files/M_FILTER.CFG"$'\n'"$files/TELVANIX.WRD" \
  FBB_CRON=$files/cron.sys FBB_PG="kivo=$kivo" \
  bash "$here/start_bbs.sh" "$root" || bbs_did_not_start $?
started_as_asked
. "$root/env.sh"
mail=$FBB_MESSAGES
dirmes=$FBB_DATA/dirmes.sys
log=$root/daemon.log

add_sysop N0SYS SECRET

# --- a telnet user's 7plus bulletin, before the imports ---------------------
session_open poster telnet
session_wait poster 'Callsign :' 1 20 || give_up "poster: no login prompt"
session_send poster N0SYS
session_wait poster 'Password :' 1 20 || give_up "poster: no password prompt"
session_send poster SECRET
session_wait poster 'H for help\) >' 1 20 || give_up "poster: no BBS prompt: $(session_text poster | tail -3)"
session_send poster "SB ALL"
session_wait poster 'Enter the title' 1 20 || give_up "poster: no title prompt: $(session_text poster | tail -3)"
session_send poster "ZNOBID.ZIP part 1 of 1"
session_wait poster 'Enter the text' 1 20 || give_up "poster: no text prompt: $(session_text poster | tail -3)"
session_send poster " go_7+. 001 of 001 ZNOBID.ZIP 0012345 4A5F (7PLUS v2.1)"
session_send poster "sx0123456789abcdef ZNOBID.ZIP line 1"
session_send poster " stop_7+. (ZNOBID.P01/01)"
session_send poster "/EX"
session_wait poster 'H for help\) >' 2 20 || give_up "poster: the bulletin was not taken: $(session_text poster | tail -3)"
session_close poster

bash "$here/import_mail.sh" "$root" "$files/mail.in" 30 || give_up "the BBS did not take its import file"
held_files() { ls "$mail"/*.hld 2>/dev/null; }
for _ in $(seq 1 80); do # at most 20 s
  (($(held_files | wc -l) >= 3)) && break
  sleep 0.25
done
mapfile -t held < <(held_files)
((${#held[@]} == 3)) && ok "the BBS held the three 7plus bulletins (filter code 3)" ||
  give_up "want three held files, found ${#held[@]} (see $log)"
nobid=
for h in "${held[@]}"; do
  grep -qa 'ZNOBID.ZIP' "$h" && nobid=$h
done
[[ -n $nobid ]] && ok "the telnet user's bulletin is held as ${nobid##*/}" ||
  ko "the telnet user's bulletin is not among the held files"
overrun=$(rec_value held_text_overrun)
((overrun > 0)) &&
  cmp -s <(head -c $(($(rec_value held_header_size) + overrun)) "${held[0]}" | tail -c "$overrun") \
    <(head -c "$overrun" /dev/zero) &&
  ok "the BBS wrote zero bytes over the first 7 bytes of the held text" ||
  ko "the held text does not begin with 7 zero bytes"

# --- tansik at the full hour (at most 90 s) --------------------------------
finished=$mail/7plus/finished
for _ in $(seq 1 360); do
  [[ -f $finished/PROG.ZIP && -f $finished/TOOL.ZIP && -f $finished/ZNOBID.ZIP ]] && break
  sleep 0.25
done
mapfile -t runs < <(command_runs "cd $FBB_ROOT/tool/ ; $work/tansik ")
printf '  run: %s\n' "${runs[@]}"
((${#runs[@]} >= 2)) && ok "CRON.SYS ran tansik at the start and at the full hour" ||
  ko "CRON.SYS ran tansik ${#runs[@]} times, want 2"
[[ ${runs[*]} != *"=> "[1-9]* ]] && ok "tansik ended with exit code 0 each time" ||
  ko "tansik's exit codes: ${runs[*]}"
for f in PROG TOOL ZNOBID; do
  want=" go_7+. 001 of 001 $f.ZIP 0012345 4A5F (7PLUS v2.1)"
  [[ $(head -n 1 "$finished/$f.ZIP" 2>/dev/null | tr -d '\r') == "$want" ]] &&
    ok "the decoder assembled $f.ZIP from the part, its start line whole" ||
    ko "$f.ZIP: '$(head -c 80 "$finished/$f.ZIP" 2>&1 | cat -v)'"
done
grep -q " -k -y ../PROG >> $FBB_DATA/TANSIK.RES\$" "$STAND_IN_LOG" 2>/dev/null && ok "the decoder's results go to TANSIK.RES in the data directory" ||
  ko "decoder log: $(cat "$STAND_IN_LOG" 2>&1)"
mapfile -t taken < <(ls "$mail"/*.H7P 2>/dev/null)
((${#taken[@]} == 3)) && ok "the three held messages are marked taken (.H7P)" ||
  ko "taken held messages: ${taken[*]}"
grep -q 'Runtime error' "$log" && ko "a program wrote a runtime error: $(grep -m1 'Runtime error' "$log")"

# --- kivo over the telnet port ----------------------------------------------
# login NAME: a telnet session of the sysop at the BBS prompt.
login() {
  session_open "$1" telnet
  session_wait "$1" 'Callsign :' 1 20 || give_up "$1: no login prompt"
  session_send "$1" N0SYS
  session_wait "$1" 'Password :' 1 20 || give_up "$1: no password prompt"
  session_send "$1" SECRET
  session_wait "$1" 'H for help\) >' 1 20 || give_up "$1: no BBS prompt: $(session_text "$1" | tail -3)"
}
# prompt_after NAME REGEX: the BBS prompt follows the last line matching REGEX.
prompt_after() {
  session_text "$1" | awk -v re="$2" '$0 ~ re { p = 0 } /H for help\) >/ { p = 1 } END { exit !p }'
}
# release NAME FILE: PG KIVO, Y for FILE, Q for a file offered next, and the
# BBS back at its prompt.
release() {
  local asked='No files to release!|Release the file "[^"]*"[?]' end
  session_send "$1" "PG KIVO"
  session_wait "$1" "Release the file \"$2\"\\?" 1 20 ||
    give_up "$1: kivo did not offer $2: $(session_text "$1" | tail -5)"
  session_send "$1" Y
  session_wait "$1" "$asked" 2 20 ||
    give_up "$1: the BBS did not run PG KIVO again: $(session_text "$1" | tail -5)"
  session_text "$1" | grep -Eo "$asked" | tail -n 1 | grep -q '^Release' &&
    session_send "$1" Q
  end=$((SECONDS + 20))
  until prompt_after "$1" "$asked"; do
    ((SECONDS < end)) || give_up "$1: no BBS prompt after the release: $(session_text "$1" | tail -5)"
    sleep 0.2
  done
}
# bid_record BID: the index of the dirmes.sys record with this BID, or nothing.
bid_record() {
  local i n
  n=$(rec_count "$dirmes")
  for ((i = 1; i < n; i++)); do
    rec_read "$dirmes" "$i"
    [[ ${REC[bid]} == "$1" ]] && echo "$i" && return
  done
}
# imported: the BBS has taken the import file, or it was never written.
imported() {
  local end=$((SECONDS + 30))
  while [[ -e $FBB_IMPORT ]] && ((SECONDS < end)); do sleep 0.25; done
  [[ ! -e $FBB_IMPORT ]]
}

# Without SYS: the first file.
login plain
session_wait plain 'H for help\) >'
release plain PROG.ZIP
session_send plain B
session_text plain | grep -q 'SYS must come first' &&
  ok "without SYS: kivo tells that SYS must come first" || ko "no SYS notice in the dialogue"
session_text plain | grep -q 'FI\] is not a valid command' &&
  ok "without SYS: the BBS refused the FI line" || ko "without SYS: no refusal of FI"
imported && ok "without SYS: the BBS took the import file" || ko "without SYS: the import file still waits"
sleep 1 # the daemon files what it took
[[ -z $(bid_record 11_N0ABC) ]] && ok "without SYS: the BBS dropped the re-import as a duplicate" ||
  ko "without SYS: the re-import got a record"
session_close plain
mapfile -t kept < <(ls "$mail"/*.R7P 2>/dev/null)
if ((${#kept[@]} == 1)) && grep -qa ' 001 of 001 PROG.ZIP' "${kept[0]}"; then
  ok "without SYS: nothing lost, the held message is kept as ${kept[0]##*/}"
else
  ko "without SYS: kept messages: ${kept[*]}"
fi
[[ ! -e $finished/PROG.ZIP ]] && ok "without SYS: the released finished file is gone" ||
  ko "without SYS: PROG.ZIP is still offered"

# With SYS: the second file.
login sysop
session_send sysop SYS
session_wait sysop '> +[0-9]( [0-9]+)* \[[0-9]+\]' 1 20 || give_up "no SYS challenge"
sys_answer sysop || give_up "the SYS challenge could not be read"
session_wait sysop 'Ok' 2 20 && ok "SYS: the challenge answered" || ko "SYS: no Ok"
session_wait sysop 'H for help\) >' 2 20
release sysop TOOL.ZIP
# The telnet user's bulletin, which the BBS held before it had a BID: the
# dialogue offers it last.
before=$(session_text sysop | grep -c 'Release the file "ZNOBID.ZIP"')
session_send sysop "PG KIVO"
session_wait sysop 'Release the file "ZNOBID.ZIP"\?' $((before + 1)) 20 ||
  give_up "kivo did not offer ZNOBID.ZIP: $(session_text sysop | tail -5)"
session_text sysop | grep -q 'A message that carries it has no BID' &&
  ok "kivo tells that the telnet user's bulletin has no BID" ||
  ko "no notice of the missing BID: $(session_text sysop | tail -5)"
session_send sysop Y
session_wait sysop 'No files to release!' 1 20 ||
  give_up "the BBS did not run PG KIVO after the third release: $(session_text sysop | tail -5)"
end=$((SECONDS + 20))
until prompt_after sysop 'No files to release!'; do
  ((SECONDS < end)) || give_up "no BBS prompt after the third release"
  sleep 0.2
done
session_send sysop B
if session_text sysop | sed -n '/Release the file "TOOL.ZIP"/,$p' | grep -q 'not a valid command'; then
  ko "with SYS: the BBS refused a line of kivo"
else
  ok "with SYS: the BBS ran FI 22_N0ABC - and PG KIVO"
fi
pg_runs=$(command_runs "cd $FBB_ROOT/pg/ ; ./kivo " | wc -l)
((pg_runs >= 6)) && ok "the BBS ran kivo $pg_runs times (the question, Y, PG KIVO, twice)" ||
  ko "the BBS ran kivo $pg_runs times"
imported && ok "with SYS: the BBS took the import file" || ko "with SYS: the import file still waits"
for _ in $(seq 1 80); do # at most 20 s
  [[ -n $(bid_record 22_N0ABC) ]] && break
  sleep 0.25
done
i=$(bid_record 22_N0ABC)
if [[ -n $i ]]; then
  rec_read "$dirmes" "$i"
  [[ ${REC[type]}/${REC[from]}/${REC[to]}/${REC[title]} == "B/N0ABC/ALL/TOOL.ZIP part 1 of 1" &&
    ${REC[status]} != [KAH] ]] &&
    ok "with SYS: the released bulletin imported under its BID: number ${REC[number]}, status ${REC[status]}" ||
    ko "with SYS: $(rec_line)"
  n=${REC[number]}
  mes=$(printf '%s/mail%d/m_%06d.mes' "$mail" $((n % 10)) "$n")
  grep -q '^ go_7+. 001 of 001 TOOL.ZIP' "$mes" 2>/dev/null &&
    ok "with SYS: its text begins with the whole start line" || ko "with SYS: text of $mes"
else
  ko "with SYS: no record with BID 22_N0ABC"
fi
last_filter=$(command_runs "cd $FBB_FDIR/ ; ./m_filter " | grep ' B N0ABC ALL ' | tail -n 1)
[[ $last_filter == *" B N0ABC ALL 0 => 0" ]] &&
  ok "the filter let the released bulletin pass" || ko "last filter run: '$last_filter'"
# title_record TITLE: the index of the dirmes.sys record with this title.
title_record() {
  local i n
  n=$(rec_count "$dirmes")
  for ((i = 1; i < n; i++)); do
    rec_read "$dirmes" "$i"
    [[ ${REC[title]} == "$1" ]] && echo "$i" && return
  done
}
for _ in $(seq 1 120); do # at most 30 s: the BBS polls its import file once a minute
  [[ -n $(title_record "ZNOBID.ZIP part 1 of 1") ]] && break
  sleep 0.25
done
i=$(title_record "ZNOBID.ZIP part 1 of 1")
if [[ -n $i ]]; then
  rec_read "$dirmes" "$i"
  [[ -n ${REC[bid]} && ${REC[type]}/${REC[from]}/${REC[to]} == B/N0SYS/ALL &&
    ${REC[status]} != [KAH] ]] &&
    ok "the bulletin held without a BID is back in the message list: number ${REC[number]}, BID ${REC[bid]}" ||
    ko "the bulletin held without a BID: $(rec_line)"
else
  ko "the bulletin held without a BID did not come back (no record titled ZNOBID.ZIP part 1 of 1)"
fi
session_close sysop
