#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# telvanix_fbb_e2e.sh PATH_TO_TELVANIX - the message filter beside the real
# BBS. Starts Debian's FBB daemon (xfbbd, package fbb) in a scratch tree, its
# clock six times faster (package faketime), with telvanix installed as its
# message filter FDIR/m_filter with nothing set but its M_FILTER.CFG beside
# it: it finds the BBS's files through the BBS's fbb.conf, whether the daemon
# was started the way Debian's start script starts it (FBB naming the
# daemon's program, CONFDIR; FBB_START=debian, the default) or by hand
# (FBBCONF, no FBB; FBB_START=hand), and
# imports five messages in one import file:
#   a clean message of four lines         -> accepted: status N
#   a message with a word of TELVANIX.WRD -> exit code 1: killed, status K
#   a message of one line (3 are needed)  -> exit code 3: held, a new *.hld
#   a clean bulletin                      -> accepted: status N
#   a clean text under a listed word in the title (read from record 0 of
#     the BBS's 222-byte dirmes.sys)      -> exit code 1: killed, status K
# Each outcome is read where the BBS keeps it (dirmes.sys, the message files,
# the held files), and the daemon's -v log shows each filter run and its exit
# code. The reports of the listed words must come back as messages from
# INSPCT, and a white-pages update to an area of wpkill.lst is redirected
# (exit code 1: killed); each is skipped while this build's filter lacks the
# step. The daemon runs in a private network namespace where that works, and
# is always stopped. Ends with "N passed, N failed"; a missing BBS fails.
set -u
telvanix=${1:-}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/bbs_records.sh"
source "$here/fbb_lib.sh"

[[ -x $telvanix ]] || give_up "usage: telvanix_fbb_e2e.sh PATH_TO_TELVANIX (got '$telvanix')"
needs_bbs
work=$(mktemp -d "${TMPDIR:-/tmp}/telvanix-fbb-XXXXXX") || give_up "no scratch directory"
root=$work/bbs
files=$work/files
mkdir "$files"

# --- the filter's files, as a sysop puts them in FDIR ----------------------
# The configuration takes its name from the program's: m_filter reads
# m_filter.CFG in any letter case. Lines are read by number; number lines end
# at their first blank, so a comment may follow.
config=(
  "1 listed word: kill"            # 1
  "0 realbad word"                 # 2
  "3 too few text lines: hold"     # 3
  "0 duplicate"                    # 4
  "0 swapped @ field"              # 5
  "0 7plus over the limits"        # 6
  "0 no 7plus byte limit"          # 7
  "0 7plus part limit"             # 8
  "N0SYS"                          # 9: reports to the sysop
  "N0BBS"                          # 10: the BBS's own callsign
  "$root/data/mail/mail.in"        # 11: the BBS's import file
  "0 not used"                     # 12
  "0 check own messages"           # 13
  "0 count ARRL bulletins"         # 14
  "0 count personal"               # 15
  "0 count traffic"                # 16
  "0 count bulletins"              # 17
  "0 count acks"                   # 18
  "0 routing designators off"      # 19
  "0 test R: lines"                # 20
  "0 remove BEL characters"        # 21
  "1 test the title"               # 22
  "0 reports to a side file"       # 23
  "0 use realbad.wrd"              # 24
  "3 minimum text lines"           # 25
  "0 duplicate check"              # 26
  "1 report listed words"          # 27
  "0 drop a leading line"          # 28
  "0 rewrite the message"          # 29
  "0 not for bulletins only"       # 30
  "-"                              # 31: no 7plus copy
  "0 swap check"                   # 32
  "0 BID check requests"           # 33
  "0 7plus bulletins pass"         # 34
)
((${#config[@]} == 34)) || give_up "the test's configuration has ${#config[@]} lines, not 34"
printf '%s\r\n' "${config[@]}" >"$files/M_FILTER.CFG"
printf 'jackpot\r\n' >"$files/TELVANIX.WRD"

clean_title="Link is up again"
word_title="You are a winner"
short_title="Short note"
short_line="Thanks for the help, see you on the net tonight."
bulletin_title="Net tonight at 20 local"
title_word_title="Jackpot for everyone"
cat >"$files/mail.in" <<EOF
SP N0SYS < N0ABC
$clean_title
Hello Sysop,
the link to the hill site is up again.
Signal reports are welcome.
73 de N0ABC
/EX
SP N0SYS < N0ABC
$word_title
Hello Sysop,
you have won the JACKPOT of the month.
Send your card number to claim it.
73
/EX
SP N0SYS < N0ABC
$short_title
$short_line
/EX
SB ALL @ WW < N0ABC \$4711_N0ABC
$bulletin_title
Hello all,
the club net meets tonight on the usual frequency.
Check-ins from everyone are welcome.
73 de N0ABC
/EX
SP N0SYS < N0ABC
$title_word_title
Hello Sysop,
nothing in this text is on any list.
Only its title is.
73
/EX
EOF
want_codes=(0 1 3 0 1)
want_type_to=("P N0SYS" "P N0SYS" "P N0SYS" "B ALL" "P N0SYS")

# A white-pages update to an area of wpkill.lst: the filter puts the BBS's
# own callsign into the @ field of the message's record and ends with 1,
# which kills the update here. A build without the white-pages step cannot
# show it: a run outside the BBS, on a DOS tree, tells.
wp_title="WP Update 970603"
wp_step_built() {
  local t=$work/wp-probe
  mkdir -p "$t/FBB/system"
  printf '%s\r\n' "${config[@]}" | sed '11s|.*|\\FBB\\mail.in\r|' >"$t/FBB/TELVANIX.CFG"
  printf '*\r\n' >"$t/FBB/wpkill.lst"
  printf 'one\r\ntwo\r\nthree\r\n' >"$t/FBB/M.MES"
  (rec_layout dos && rec_write "$t/FBB/system/dirmes.sys" 0 P N NOAM N0ABC WP "" "$wp_title")
  (cd "$t" && DOSROOT=$t FBB='\FBB' "$telvanix" '\FBB\M.MES' P N0ABC WP 0 >/dev/null 2>&1)
  (($? == 1)) || return 1
  (rec_layout dos && rec_read "$t/FBB/system/dirmes.sys" 0 && [[ ${REC[route]} == N0BBS ]])
}
if wp_step_built; then
  wp=yes
  cat >>"$files/mail.in" <<EOF
SP WP @ NOAM < N0ABC
$wp_title
On 970603 N0ABC is at N0ABC.#NCA.CA.USA.NOAM
zip 94000 name Al
qth Testville
/EX
EOF
  want_codes+=(1)
  want_type_to+=("P WP")
else
  wp=no
fi

# --- the BBS --------------------------------------------------------------
# The daemon ends by itself after 240 s, before CTest's limit, should this
# script be killed without its trap.
export XFBBD
FBB_SPEED=6 FBB_LIFETIME=240 FBB_FILTER=$telvanix \
  FBB_FILTER_FILES="$files/M_FILTER.CFG"$'\n'"$files/TELVANIX.WRD" \
  bash "$here/start_bbs.sh" "$root" || bbs_did_not_start $?
started_as_asked
. "$root/env.sh"
cmp -s "$telvanix" "$FBB_FDIR/m_filter" && ok "the BBS runs with telvanix as its message filter" ||
  give_up "FDIR/m_filter is not the telvanix under test"
dirmes=$FBB_DATA/dirmes.sys
log=$root/daemon.log

[[ $wp == yes ]] && printf '*\r\n' >"$FBB_DATA/wpkill.lst"
bash "$here/import_mail.sh" "$root" "$files/mail.in" 30 || give_up "the BBS did not take its import file"

# The daemon filters and files the messages one after the other; wait (at
# most 20 s) for the third filter run to be logged and for its outcome.
filter_runs() { command_runs "cd $FBB_FDIR/ ; ./m_filter "; }
held_files() { ls "$FBB_MESSAGES"/*.hld 2>/dev/null; }
for _ in $(seq 1 80); do
  (($(filter_runs | wc -l) >= ${#want_codes[@]})) && [[ -n $(held_files) ]] && break
  sleep 0.25
done
sleep 0.5 # the last writes of the daemon

# --- the filter's runs as the daemon logged them ---------------------------
mapfile -t runs < <(filter_runs)
printf '  run: %s\n' "${runs[@]}"
((${#runs[@]} >= ${#want_codes[@]})) && ok "the BBS ran m_filter for each of the ${#want_codes[@]} messages" ||
  ko "the BBS ran m_filter ${#runs[@]} times, want ${#want_codes[@]}"
for ((i = 0; i < ${#want_codes[@]}; i++)); do
  r=${runs[i]:-}
  args=${r% => *}
  # FILE TYPE FROM TO 0: a temporary copy of the text, below the BBS's binmail.
  want_args="${want_type_to[i]/ / N0ABC } 0"
  if [[ $args =~ ^"$FBB_DATA"/binmail/temp\.[0-9]+\ "$want_args"$ ]]; then
    ok "run $((i + 1)): ./m_filter ${args#"$FBB_DATA"/} (host path, record 0)"
  else
    ko "run $((i + 1)): arguments '$args'"
  fi
  [[ $r == *" => ${want_codes[i]}" ]] && ok "run $((i + 1)): exit code ${want_codes[i]}" ||
    ko "run $((i + 1)): exit code '${r##* => }', want ${want_codes[i]}"
done
grep -q 'Runtime error' "$log" && ko "the filter wrote a runtime error: $(grep -m1 'Runtime error' "$log")"

# --- what the BBS made of the verdicts ------------------------------------
bash "$here/bbs_records.sh" dirmes "$dirmes" | sed 's/^/  /'
# find_record TITLE: the index of the record with this title, or nothing.
find_record() {
  local i n
  n=$(rec_count "$dirmes")
  for ((i = 1; i < n; i++)); do
    rec_read "$dirmes" "$i"
    [[ ${REC[title]} == "$1" ]] && echo "$i" && return
  done
}

i=$(find_record "$clean_title")
if [[ -n $i ]]; then
  rec_read "$dirmes" "$i"
  [[ ${REC[type]}/${REC[status]}/${REC[from]}/${REC[to]} == P/N/N0ABC/N0SYS ]] &&
    ok "clean message accepted: number ${REC[number]}, status N" ||
    ko "clean message: $(rec_line)"
  n=${REC[number]}
  mes=$(printf '%s/mail%d/m_%06d.mes' "$FBB_MESSAGES" $((n % 10)) "$n")
  grep -q '^73 de N0ABC' "$mes" 2>/dev/null && grep -q 'hill site' "$mes" &&
    ok "clean message's text filed whole in ${mes#"$FBB_DATA"/}" ||
    ko "clean message's text not in $mes"
else
  ko "clean message: no record titled '$clean_title'"
fi

i=$(find_record "$word_title")
if [[ -n $i ]]; then
  rec_read "$dirmes" "$i"
  [[ ${REC[status]} == K ]] && ok "message with a listed word killed: number ${REC[number]}, status K" ||
    ko "message with a listed word: $(rec_line)"
else
  ko "message with a listed word: no record titled '$word_title'"
fi

# expect_record TITLE TYPE/STATUS/FROM/TO WHAT: the message's record.
expect_record() {
  local i
  i=$(find_record "$1")
  if [[ -z $i ]]; then
    ko "$3: no record titled '$1'"
    return
  fi
  rec_read "$dirmes" "$i"
  [[ ${REC[type]}/${REC[status]}/${REC[from]}/${REC[to]} == "$2" ]] &&
    ok "$3: number ${REC[number]}, ${REC[type]}/${REC[status]}" || ko "$3: $(rec_line)"
}
expect_record "$bulletin_title" "B/\$/N0ABC/ALL" "clean bulletin accepted (status \$)"
[[ ${REC[bid]:-} == 4711_N0ABC ]] || ko "clean bulletin's BID: '${REC[bid]:-}'"
expect_record "$title_word_title" P/K/N0ABC/N0SYS \
  "clean text under a listed word in the title (record 0) killed"

[[ -z $(find_record "$short_title") ]] && ok "one-line message has no directory record" ||
  ko "one-line message got a directory record"
mapfile -t held < <(held_files)
if ((${#held[@]} == 1)); then
  bash "$here/bbs_records.sh" held "${held[0]}" | sed 's/^/  /'
  rec_read "${held[0]}" 0
  [[ ${REC[status]}/${REC[number]}/${REC[title]} == "H/0/$short_title" ]] &&
    ok "one-line message held as ${held[0]##*/}" || ko "held file header: $(rec_line)"
  # The header's overrun takes the first 7 bytes of the text.
  held_text "${held[0]}" | grep -qF "${short_line:7}" && ok "held file keeps the message text" ||
    ko "held file text: $(held_text "${held[0]}" | cat -v)"
else
  ko "want one held file, found ${#held[@]}: ${held[*]}"
fi

if [[ $wp == yes ]]; then
  expect_record "$wp_title" P/K/N0ABC/WP "white-pages update redirected and killed"
  echo "  its @ field as the BBS keeps it: '${REC[route]:-}'"
else
  skip "white-pages update: this build's filter has no white-pages step"
fi

# --- the sysop's reports: the filter appends them to the import file, the
# BBS takes them in at its next look (10 s at this clock) as messages from
# INSPCT, which the filter lets pass. A build whose filter writes no reports
# yet cannot show it: a run outside the BBS tells.
reports_written() {
  local t=$work/probe
  mkdir -p "$t/FBB"
  printf '%s\r\n' "${config[@]}" | sed '11s|.*|\\FBB\\mail.in\r|' >"$t/FBB/TELVANIX.CFG"
  printf 'jackpot\r\n' >"$t/FBB/TELVANIX.WRD"
  printf 'the jackpot\r\nline two\r\nline three\r\n' >"$t/FBB/M.MES"
  (cd "$t" && DOSROOT=$t FBB='\FBB' "$telvanix" '\FBB\M.MES' P N0ABC N0SYS '' \
    >/dev/null 2>&1)
  grep -q '< INSPCT' "$t/FBB/mail.in" 2>/dev/null
}
if reports_written; then
  from_inspct() {
    local i n
    n=$(rec_count "$dirmes")
    for ((i = 1; i < n; i++)); do
      rec_read "$dirmes" "$i"
      [[ ${REC[from]} == INSPCT && ${REC[to]} == N0SYS ]] && echo "$i"
    done
  }
  for _ in $(seq 1 120); do # at most 30 s
    (($(from_inspct | wc -l) >= 2)) && break
    sleep 0.25
  done
  n=$(from_inspct | wc -l)
  ((n >= 2)) && ok "the reports on both listed words reached the sysop from INSPCT" ||
    ko "want two reports from INSPCT to N0SYS, found $n"
else
  skip "sysop report from INSPCT: this build's filter writes no reports"
fi
# --- the replay over the mail the BBS keeps -------------------------------
# The filter's decisions once more over every message of dirmes.sys whose
# file the BBS keeps (mail/mailN/m_NNNNNN.mes), nothing of the BBS changed.
kept=0
n=$(rec_count "$dirmes")
for ((i = 1; i < n; i++)); do
  rec_read "$dirmes" "$i"
  [[ -n ${REC[type]} ]] || continue
  printf -v kept_file '%s/mail%d/m_%06d.mes' "$FBB_MESSAGES" $((REC[number] % 10)) "${REC[number]}"
  [[ -f $kept_file ]] && kept=$((kept + 1))
done
bbs_files() { (cd "$FBB_DATA" && find . -printf '%p %s %T@ %i %m\n' | LC_ALL=C sort); }
before=$(bbs_files)
replayed=$(cd "$FBB_FDIR" && env -u DOSROOT -u FBB "FBBCONF=$FBBCONF" LC_ALL=C.UTF-8 \
  timeout 60 ./m_filter --replay 2>&1)
code=$?
printf '%s\n' "$replayed" | sed 's/^/  replay: /'
((code == 0)) && ok "m_filter --replay over the BBS's mail ends with 0 (no log to compare with)" ||
  ko "m_filter --replay ended with $code"
((kept > 0)) && [[ $replayed == *"$kept message"*" replayed;"* && $replayed != *"not replayed"* ]] &&
  ok "the replay judged each of the $kept messages the BBS keeps" ||
  ko "the replay did not judge the $kept messages the BBS keeps"
[[ $(bbs_files) == "$before" ]] && ok "the replay changed nothing of the BBS" ||
  ko "the replay changed the BBS's files"

# --- the alarm of a missing configuration: beside this BBS it goes to the
# sysop that fbb.conf names (N0SYS), so that it shows among the sysop's new
# messages; "SYSOP" is nobody's callsign here.
rm -f "$FBB_FDIR/M_FILTER.CFG" "$FBB_FDIR/m_filter.cfg"
printf 'SP N0SYS < N0ABC\nAfter the configuration went\nhello\nthere\n/EX\n' >"$files/alarm.in"
bash "$here/import_mail.sh" "$root" "$files/alarm.in" 30 || give_up "the BBS did not take the second import file"
alarm_record() {
  local i n
  n=$(rec_count "$dirmes")
  for ((i = 1; i < n; i++)); do
    rec_read "$dirmes" "$i"
    [[ ${REC[from]} == INSPCT && ${REC[title]} == "FATAL ERROR!  CORRECT IMMEDIATELY!" ]] &&
      echo "$i" && return
  done
}
for _ in $(seq 1 160); do # at most 40 s: the BBS takes the alarm at its next look
  [[ -n $(alarm_record) ]] && break
  sleep 0.25
done
i=$(alarm_record)
if [[ -n $i ]]; then
  rec_read "$dirmes" "$i"
  [[ ${REC[type]}/${REC[to]} == P/N0SYS ]] &&
    ok "the missing configuration's alarm reached the sysop N0SYS: number ${REC[number]}, status ${REC[status]}" ||
    ko "the alarm: $(rec_line)"
else
  ko "no alarm from INSPCT in the message list"
fi
