#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the four programs on a copy of the sample BBS tree, the way the BBS
# would, and shows a sysop what happens at each step of a message's life.
#
#   TELVANIX=/path/to/telvanix TANSIK=/path/to/tansik KIVO=/path/to/kivo \
#   GESTOLA=/path/to/gestola STAND_IN_DECODER=/path/to/stand_in_decoder \
#   FBBREC=/path/to/fbbrec bash examples/demo.sh examples/bbs
#
# The tree given is copied to a fresh temporary directory and never changed.
# The copy is removed at the end; set DEMO_KEEP=1 to keep it for a look.
set -uo pipefail

die() { echo "demo: $*" >&2; exit 1; }
heading() { printf '\n==== %s ====\n' "$*"; }
say() { printf '%s\n' "$@"; }

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd) || die "cannot find myself"
src=${1:-$here/bbs}
[[ -d $src/FBB ]] || die "$src is no sample BBS tree (no FBB directory)"
for var in TELVANIX TANSIK KIVO GESTOLA STAND_IN_DECODER FBBREC; do
  prog=${!var:-}
  [[ -n $prog ]] || die "set $var to the path of the program"
  [[ -x $prog ]] || die "$var=$prog is not an executable file (build it first)"
  printf -v "$var" '%s' "$(realpath "$prog")"
done

root=$(mktemp -d "${TMPDIR:-/tmp}/fbb-demo.XXXXXX") || die "cannot make a temporary directory"
if [[ ${DEMO_KEEP:-} == 1 ]]; then
  trap 'printf "\nThe copy is kept in %s\n" "$root"' EXIT
else
  trap 'rm -rf -- "$root"' EXIT
fi
cp -R -- "$src/." "$root/" || die "cannot copy $src"
FBBREC=$FBBREC bash "$here/make-dirmes.sh" "$root/FBB/system/dirmes.sys" ||
  die "cannot write the message directory"
mkdir -p "$root/FBB/BIN" && cp -- "$STAND_IN_DECODER" "$root/FBB/BIN/7PLUS.EXE" ||
  die "cannot install the decoder"

# Rooted DOS paths such as \FBB\mail.in now lie below the copy. FBBCONF names
# no file, so the programs keep the DOS layout even where the BBS for Linux
# is installed.
export DOSROOT=$root FBBCONF=$root/no-fbb.conf
# shellcheck disable=SC1003  # a DOS path, not an escape
export FBB='\FBB\'
unset STAND_IN_EXIT STAND_IN_LOG STAND_IN_OUTPUT
home=$root/FBB
cd "$home" || die "cannot enter $home"

# The demo is shown in UTF-8. Under a UTF-8 locale the programs write
# their console lines in it themselves (the report's markers, the banner's
# box); the files they write, and what the BBS reads back from kivo, stay
# code page 437 with CR LF line ends.
export LC_ALL=C.UTF-8

# A file's text or kivo's lines for the BBS, shown as UTF-8, each line
# indented behind a bar, a tone (BEL) as <BEL>.
show() {
  tr -d '\r' | { iconv -f CP437 -t UTF-8 2>/dev/null || cat; } |
    awk -v bar="${1:-    | }" '{ gsub(/\007/, "<BEL>"); print bar $0 }'
}

# A program's console lines, as it wrote them, indented the same way.
console() {
  awk -v bar="${1:-    | }" '{ gsub(/\007/, "<BEL>"); print bar $0 }'
}

# An argument as one would type it: quoted when it holds more than letters,
# digits and . _ -
quoted() {
  if [[ $1 =~ ^[A-Za-z0-9._-]+$ ]]; then printf ' %s' "$1"; else printf " '%s'" "$1"; fi
}
command_line() {
  local arg
  printf '$ %s' "$1"
  shift
  for arg in "$@"; do quoted "$arg"; done
  echo
}

# ------------------------------------------------------------ import file

# The import file and the side file where reports wait while the import file
# is there (TELVANIX.CFG line 23), whatever the case of their names.
find_file() {
  local f name
  for f in "$home"/*; do
    name=${f##*/}
    [[ -f $f && ${name,,} == "${1,,}" ]] && { echo "$f"; return; }
  done
}
size_of() {
  local f
  f=$(find_file "$1")
  if [[ -n $f ]]; then stat -c %s -- "$f"; else echo 0; fi
}
import_sizes() { echo "$(size_of mail.in) $(size_of mail.001)"; }
# What was appended to mail.in and mail.001 since import_sizes said $1 $2.
show_new_mail() {
  local name before f shown=0
  for name in mail.in mail.001; do
    if [[ $name == mail.in ]]; then before=$1; else before=$2; fi
    f=$(find_file "$name")
    [[ -n $f ]] && (($(stat -c %s -- "$f") > before)) || continue
    say "\\FBB\\${f##*/} received:"
    tail -c +$((before + 1)) -- "$f" | show
    shown=1
  done
  ((shown)) || say "Nothing was sent to the BBS."
}
# The BBS reads the import file, takes in every message and deletes it.
bbs_imports() {
  local f
  f=$(find_file mail.in)
  [[ -n $f ]] || return 0
  rm -f -- "$f"
  say "(The BBS imports \\FBB\\mail.in and deletes it.)"
}

# ------------------------------------------------------------------ filter

# Runs the filter as the BBS does and tells what the BBS makes of its exit
# code and why: the reasons come from "telvanix --explain", which changes
# nothing, run on the same message just before.
filter_message() {
  local why rc explained sizes
  command_line telvanix "$@"
  why=$("$TELVANIX" --explain "$@" 2>&1)
  explained=$?
  sizes=$(import_sizes)
  "$TELVANIX" "$@" 2>&1 | console "    console: "
  rc=${PIPESTATUS[0]}
  awk '/^How the verdict/ { on = 1; next } /^What a real run/ { on = 0 }
       on { sub(/^  /, ""); print "    why: " $0 }' <<<"$why"
  if ((rc == explained)); then
    grep '^Exit code ' <<<"$why" | sed 's/^/    /'
  else
    say "    Exit code $rc (the explanation said $explained: please report this)"
  fi
  # shellcheck disable=SC2086  # two numbers
  show_new_mail $sizes
  return "$rc"
}

# ----------------------------------------------------------------- messages

# A held message as the BBS writes it: the 256-byte header holding the
# message's record (status H), then the message text, written by fbbrec.
# Arguments: file, type, @ field, sender, addressee, BID, title, text file.
write_held() {
  "$FBBREC" --layout dos held "$1" "type=$2" status=H "route=$3" "from=$4" \
    "to=$5" "bid=$6" "title=$7" <"$8" || die "cannot write $1"
}

# Files below a directory, one a line.
list_files() {
  local found
  found=$(cd "$1" && find . -type f | LC_ALL=C sort | sed 's|^\./||')
  if [[ -n $found ]]; then sed 's/^/    /' <<<"$found"; else say "    (none)"; fi
}

# One call of "PG KIVO" as the BBS makes it, from the PG directory:
# callsign, level, the user's flags (3752: the sysop), the presence word and
# the sysop's reply with the BBS's trailing CR.
kivo_step() {
  local level=$1 rc
  local -a args=(N0BBS-0 "$level" 3752 0)
  (($# > 1)) && args+=("$2"$'\r')
  if (($# > 1)); then say "The sysop answers \"$2\":"; else say "PG KIVO, level $level:"; fi
  (cd "$home/pg" && "$KIVO" "${args[@]}") | show "    kivo: "
  rc=${PIPESTATUS[0]}
  case $rc in
    0) say "    exit code 0: back to the BBS prompt" ;;
    1) say "    exit code 1: the BBS calls KIVO again at level $((level + 1)) with the next reply" ;;
    3) say "    exit code 3: the BBS runs each line above as a command of the sysop" ;;
    5) say "    exit code 5: the BBS calls KIVO again at level $level with the next reply" ;;
    *) say "    exit code $rc" ;;
  esac
  return "$rc"
}

# ===================================================================== run

heading "The sample BBS"
say "A copy of $src is in $root." \
  "DOSROOT=$DOSROOT  FBB=$FBB  current directory: \\FBB (= $home)" \
  "The BBS would run each program from here; the demo runs them for it."

heading "The verdict log: a 35th line of TELVANIX.CFG"
say "The sample TELVANIX.CFG has the 34 lines the filter has always read. The" \
  "sysop adds a 35th, naming a file: from then on the filter appends one line" \
  "per message it judges (kept to 64 KB, then moved to VERDICT.OLD)."
printf '%s\r\n' '\FBB\VERDICT.LOG 64' >>TELVANIX.CFG
tail -n 1 TELVANIX.CFG | show "    line 35: "

heading "Before anything: the configuration check (telvanix --check)"
say "The notes below are expected: exit codes 2 and 3 are what the BBS acts" \
  "on, and a run-time error ending with the same number has the same effect" \
  "(examples/TELVANIX.CFG.md explains why that is safe)."
command_line telvanix --check
"$TELVANIX" --check 2>&1 | console "    "
say "exit code $? (0: nothing to fix, 1: warnings, 2: errors)"

life_record=
while IFS='|' read -r rec _ type from to route bid title file about; do
  [[ -z $rec || $rec == \#* ]] && continue
  if [[ $about == *"life cycle"* ]]; then
    life_record="$rec|$type|$from|$to|$route|$bid|$title|$file"
    continue
  fi
  heading "telvanix on $file: $about"
  say "record $rec: S$type $to @ $route < $from \$$bid, title \"$title\""
  filter_message "\\FBB\\mail\\$file" "$type" "$from" "$to" "$rec"
  bbs_imports
done <"$here/messages.txt"

# ------------------------------------------------------------- life cycle

[[ -n $life_record ]] || die "messages.txt names no life-cycle message"
IFS='|' read -r rec type from to route bid title file <<<"$life_record"

heading "Life cycle, 1: a 7plus bulletin with a listed word comes in"
say "record $rec: S$type $to @ $route < $from \$$bid, title \"$title\""
show "    text: " <"mail/$file"
say "" "Why the filter would stop it, asked first (nothing is written):"
command_line telvanix --explain "\\FBB\\mail\\$file" "$type" "$from" "$to" "$rec"
"$TELVANIX" --explain "\\FBB\\mail\\$file" "$type" "$from" "$to" "$rec" 2>&1 |
  console "    "
say "" "The BBS runs the filter:"
filter_message "\\FBB\\mail\\$file" "$type" "$from" "$to" "$rec"
verdict=$?
say "The filter's copy of the part (TELVANIX.CFG line 31):"
list_files 7PLUS
bbs_imports
((verdict == 3)) || die "the life-cycle bulletin was not held (exit code $verdict)"

heading "Life cycle, 2: the BBS holds it"
held=mail/676A1B2C.hld
write_held "$held" "$type" "$route" "$from" "$to" "$bid" "$title" "mail/$file"
rm -f -- "mail/$file"
say "The BBS writes \\FBB\\${held//\//\\} (a 256-byte header, then the text)."
say "" "Why it was held, asked later of the held copy alone (its header gives" \
  "the sender, addressee, BID and title; nothing is written):"
command_line telvanix --explain "\\FBB\\${held//\//\\}"
"$TELVANIX" --explain "\\FBB\\${held//\//\\}" 2>&1 | console "    "
say "" \
  "Two messages held before are waiting too: FREEWARE.ZIP, whole in one part," \
  "and part 1 of 3 of MAPS.ZIP."
printf '%s\r\n' 'A small freeware tool.' \
  ' go_7+. 001 of 001 FREEWARE.ZIP 0000120 2B3C (7PLUS v2.1)' 'Qm3#Tz' \
  ' stop_7+. (FREEWARE.P01/01)' >"$root/free.txt"
write_held mail/676A0F01.hld B WW W2XYZ ALL 880_W2XYZ 'Free tool' "$root/free.txt"
printf '%s\r\n' ' go_7+. 001 of 003 MAPS.ZIP 0099999 3C4D (7PLUS v2.1)' 'Kx9#' \
  >"$root/maps.txt"
write_held mail/676A0F02.hld B EU K2BBB ALL 45_K2BBB 'Maps, part 1' "$root/maps.txt"

heading "Life cycle, 3: CRON.SYS runs the hold processor"
grep -i '^X.*TANSIK' system/CRON.SYS | show "    CRON.SYS: "
if command -v 7plus >/dev/null 2>&1; then
  say "A 7PLUS decoder is installed on this machine, but the sample parts are" \
    "not real 7plus data: the demo uses its stand-in decoder all the same."
else
  say "The real 7PLUS decoder is not installed: \\FBB\\BIN\\7PLUS.EXE is a STAND-IN" \
    "that copies the first part into the finished file and fails when parts" \
    "are missing (tests/fixture/stand_in_decoder.cpp)."
fi
command_line tansik '\FBB\BIN\7PLUS.EXE' 30
STAND_IN_EXIT='MAPS=3 *=0' STAND_IN_OUTPUT=ZIP "$TANSIK" '\FBB\BIN\7PLUS.EXE' 30 2>&1 |
  console "    console: "
say "exit code ${PIPESTATUS[0]}. tansik lists each held message it takes (header" \
  "and title), then the decoder's exit status for each first part: 0 for" \
  "FREEWARE.ZIP and LOGGER.ZIP, assembled; 3 for MAPS.ZIP, whose parts 2 and" \
  "3 have not come yet. Held messages now (taken ones are renamed .H7P):"
(cd mail && ls -1 -- *.hld *.H7P 2>/dev/null | sed 's/^/    /')
say "Parts waiting in \\FBB\\mail\\7plus and files assembled in its finished\\:"
list_files mail/7plus

say "" "What waits in the hold area, as the sysop sees it (nothing is changed;" \
  "the age limit comes from the tansik line of CRON.SYS):"
command_line tansik --status
"$TANSIK" --status 2>&1 | console "    "

heading "Life cycle, 4: the sysop types \"PG KIVO\""
mkdir -p pg
kivo_step 0
kivo_step 0 K
say "The sysop killed FREEWARE.ZIP: its held message and its file are gone." \
  "The BBS runs \"PG KIVO\" again:"
sizes=$(import_sizes)
kivo_step 0
kivo_step 0 Y
say "The BBS deletes the BID from its list (FI ... -), so the message is no" \
  "duplicate, and runs \"PG KIVO\" again:"
kivo_step 0
# shellcheck disable=SC2086  # two numbers
show_new_mail $sizes
say "Left in the hold area:"
list_files mail/7plus

heading "Life cycle, 5: the BBS imports the released message and filters it again"
mail_in=$(find_file mail.in)
[[ -n $mail_in ]] || die "kivo released nothing"
# The text of the last message: what stands between its title and "/EX".
awk '/^S/ { n = NR; text = "" } NR > n + 1 && !/^\/EX\r?$/ { text = text $0 "\n" }
     END { printf "%s", text }' "$mail_in" >mail/m_000107.mes
rm -f -- "$mail_in"
say "(The BBS imports \\FBB\\mail.in as message 107 and deletes it.)"
filter_message '\FBB\mail\m_000107.mes' B "$from" "$to" 0

# ------------------------------------------------------------ queue feeder

heading "The queue feeder: reports wait in mail.001 while mail.in is busy"
grep -v '^#' GESTOLA.CFG | head -n 1 | show "    GESTOLA.CFG: "
say "Two messages come in while the BBS is busy elsewhere: the first report" \
  "is appended to mail.in, the second waits in the side file mail.001" \
  "(TELVANIX.CFG line 23)."
filter_message '\FBB\mail\m_000103.mes' B N0DEF ALL 3
filter_message '\FBB\mail\m_000102.mes' B N2XYZ ALL 2
run_gestola() {
  command_line gestola
  "$GESTOLA"
  local rc=$?
  case $rc in
    0) say "    exit code 0" ;;
    1) say "    exit code 1: GESTOLA.CFG missing" ;;
    *) say "    exit code $rc: a run-time error" ;;
  esac
  say "    now: $(ls -1 | grep -i '^mail\.' | tr '\n' ' ')"
}
say "CRON.SYS runs gestola; mail.in is still there, so nothing moves:"
run_gestola
bbs_imports
say "At its next run gestola moves mail.001 into mail.in:"
run_gestola
bbs_imports

heading "telvanix without its configuration: the sysop is alarmed"
mv TELVANIX.CFG TELVANIX.CFG.away
filter_message '\FBB\mail\m_000101.mes' B K1AAA ALL 1
mv TELVANIX.CFG.away TELVANIX.CFG

heading "The verdict log"
say "One line per message the filter judged in this demo (tab-separated: date" \
  "and time, message file, record, type, from, to, BID, title, exit code," \
  "the log's term for what decided, the reason, what the run wrote):"
show "    " <VERDICT.LOG
say "" "The sysop's summary of it:"
command_line telvanix --log 3
"$TELVANIX" --log 3 2>&1 | console "    "

heading "Trying a change before it goes live (telvanix --replay)"
say "The filter's real decisions once more over the messages the BBS keeps" \
  "(dirmes.sys), every change only recorded, each held to the verdict the" \
  "log recorded for it:"
command_line telvanix --replay
"$TELVANIX" --replay 2>&1 | console "    "
say "exit code ${PIPESTATUS[0]} (0: no verdict differs, 1: some differ)."
say "" "The sysop tries a word list with one word more, ANTENNAS, in a" \
  "directory of copies; the replay lists the one more message it would stop:"
mkdir -p "$root/try"
cp TELVANIX.WRD "$root/try/"
printf 'ANTENNAS\r\n' >>"$root/try/TELVANIX.WRD"
command_line telvanix --replay --config '\try'
"$TELVANIX" --replay --config '\try' 2>&1 | console "    "
say "exit code ${PIPESTATUS[0]}. Nothing of the BBS changed; the sysop copies" \
  "the list into place once the change is right."

heading "Done"
say "The sample tree $src was not changed."
