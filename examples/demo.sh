#!/usr/bin/env bash
# Runs gestola and telvanix on a copy of the sample BBS tree, the way the
# BBS would, and shows what they do.
#
#   TELVANIX=/path/to/telvanix GESTOLA=/path/to/gestola \
#     bash examples/demo.sh examples/bbs
#
# The tree given is copied to a fresh temporary directory and never changed.
# The copy is removed at the end; set DEMO_KEEP=1 to keep it for a look.
set -uo pipefail

die() { echo "demo: $*" >&2; exit 1; }
heading() { printf '\n== %s ==\n' "$*"; }

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd) || die "cannot find myself"
src=${1:-$here/bbs}
[[ -d $src/FBB ]] || die "$src is no sample BBS tree (no FBB directory)"
for var in TELVANIX GESTOLA; do
  prog=${!var:-}
  [[ -n $prog ]] || die "set $var to the path of the ${var,,} program"
  [[ -x $prog ]] || die "$var=$prog is not an executable file (build it first)"
done
TELVANIX=$(realpath "$TELVANIX") GESTOLA=$(realpath "$GESTOLA")

root=$(mktemp -d "${TMPDIR:-/tmp}/fbb-demo.XXXXXX") || die "cannot make a temporary directory"
if [[ ${DEMO_KEEP:-} == 1 ]]; then
  trap 'printf "\nThe copy is kept in %s\n" "$root"' EXIT
else
  trap 'rm -rf -- "$root"' EXIT
fi
cp -R -- "$src/." "$root/" || die "cannot copy $src"
bash "$here/make-dirmes.sh" "$root/FBB/system/dirmes.sys" ||
  die "cannot write the message directory"

# Rooted DOS paths such as \FBB\MAIL.IN now lie below the copy.
export DOSROOT=$root
# shellcheck disable=SC1003  # a DOS path, not an escape
export FBB='\FBB\'
home=$root/FBB
cd "$home" || die "cannot enter $home"

heading "Sample BBS"
echo "A copy of $src is in $root."
echo "DOSROOT=$DOSROOT  FBB=$FBB  current directory: \\FBB (= $home)"

# ---------------------------------------------------------------- gestola

queue() {
  local f found=0
  for f in OUTBOX.*; do
    [[ -e $f ]] || continue
    printf '    %-11s %s\n' "$f" "$(head -n 1 -- "$f")"
    found=1
  done
  ((found)) || echo "    (no queue files)"
}

run_gestola() {
  "$GESTOLA"
  local rc=$?
  case $rc in
    0) echo "gestola: exit code 0 (done: the file was there, or the queue moved)" ;;
    1) echo "gestola: exit code 1 (GESTOLA.CFG missing or without a setting line)" ;;
    *) echo "gestola: exit code $rc (runtime error)" ;;
  esac
}

heading "gestola: the queue before (GESTOLA.CFG names OUTBOX.TXT)"
queue

heading "gestola: OUTBOX.TXT is absent, so the queue moves down by one"
run_gestola
queue

heading "gestola again: OUTBOX.TXT is present, so nothing moves"
run_gestola
queue

heading "OUTBOX.TXT is used up (removed); gestola moves the next one in"
rm -f -- OUTBOX.TXT
run_gestola
queue

# --------------------------------------------------------------- telvanix

# The exit codes that TELVANIX.CFG lines 1 to 6 configure: a number line is
# cut at its first space; what is no number there counts as 3.
config_code() {
  local value
  value=$(sed -n "$1{s/\r\$//;p;q}" "$home/TELVANIX.CFG" 2>/dev/null)
  value=${value%% *}
  if [[ $value =~ ^([+-]?)([0-9]+)$ ]]; then
    echo "${BASH_REMATCH[1]/+/}$((10#${BASH_REMATCH[2]}))"
  elif [[ $value =~ ^\$[0-9A-Fa-f]+$ ]]; then
    echo $((16#${value:1}))
  else
    echo 3
  fi
}
reasons=(
  ""  # lines are numbered from 1
  "a listed word (TELVANIX.WRD)"
  "a realbad.wrd word"
  "too few text lines"
  "a possible duplicate"
  "a swapped @ field"
  "a 7plus message over the limits"
)
codes=("")
for line in 1 2 3 4 5 6; do codes[line]=$(config_code "$line"); done

meaning() {
  local rc=$1 line out=()
  if ((rc == 0)); then
    echo "the message passes"
    return
  fi
  for line in 1 2 3 4 5 6; do
    ((codes[line] == rc)) && out+=("${reasons[line]}")
  done
  case $rc in
    1) out+=("a white-pages update redirected") ;;
    2) out+=("a bulletin asking for a BID check") ;;
    3) out+=("TELVANIX.CFG missing") ;;
  esac
  ((${#out[@]})) || out=("not a verdict: a runtime error")
  local IFS=/
  echo "${out[*]}"
}

# The import file, whatever the case of its name; empty when there is none.
import_file() {
  local f
  for f in "$home"/*; do
    [[ -f $f && ${f##*/} == [Mm][Aa][Ii][Ll].[Ii][Nn] ]] && { echo "$f"; return; }
  done
}
import_size() {
  local f
  f=$(import_file)
  [[ -n $f ]] && stat -c %s -- "$f" || echo 0
}
# What was appended to the import file since it had $1 bytes. The text is
# code page 437 with CR LF line ends; shown as UTF-8.
show_import() {
  local before=$1 f
  f=$(import_file)
  if [[ -z $f ]] || (($(stat -c %s -- "$f") <= before)); then
    echo "import file \\FBB\\mail.in: nothing new"
    return
  fi
  echo "import file \\FBB\\${f##*/} received:"
  tail -c +$((before + 1)) -- "$f" | tr -d '\r' |
    { iconv -f CP437 -t UTF-8 2>/dev/null || cat; } | sed 's/^/    | /'
}

# An argument as one would type it: quoted when it holds more than letters,
# digits and . _ -
quoted() {
  if [[ $1 =~ ^[A-Za-z0-9._-]+$ ]]; then printf ' %s' "$1"; else printf " '%s'" "$1"; fi
}

# Runs telvanix with the given arguments and shows its console (standard
# error) indented, a tone (BEL) as <BEL>.
run_telvanix() {
  local arg
  printf '$ telvanix'
  for arg in "$@"; do quoted "$arg"; done
  echo
  "$TELVANIX" "$@" 2>&1 | awk '{ gsub(/\007/, "<BEL>"); print "    console: " $0 }'
  return "${PIPESTATUS[0]}"
}

heading "telvanix without arguments: the banner"
run_telvanix
echo "exit code $?"

while IFS='|' read -r rec _ type from to route bid title file about; do
  [[ -z $rec || $rec == \#* ]] && continue
  heading "telvanix on $file: $about"
  echo "record $rec: S$type $to @ $route < $from \$$bid, title \"$title\""
  before=$(import_size)
  run_telvanix "\\FBB\\mail\\$file" "$type" "$from" "$to" "$rec"
  rc=$?
  echo "exit code $rc: $(meaning "$rc")"
  show_import "$before"
done <"$here/messages.txt"

heading "telvanix without its configuration: the sysop is alarmed"
mv TELVANIX.CFG TELVANIX.CFG.away
before=$(import_size)
run_telvanix '\FBB\mail\m_000101.mes' B K1AAA ALL 1
rc=$?
echo "exit code $rc: $(meaning "$rc")"
show_import "$before"
mv TELVANIX.CFG.away TELVANIX.CFG

# ----------------------------------------------------------------- tansik

# A held message as the BBS writes it: the 256-byte header (type, second
# code, route, sender, addressee, BID and title at their offsets) and the
# text. Arguments: file, type and code, route, sender, addressee, BID,
# title, text (printf escapes expanded).
held_message() {
  local out=$1
  shift
  {
    printf '%s' "$1"
    head -c 19 /dev/zero
    local value width widths=(41 7 7 13 60)
    shift
    for width in "${widths[@]}"; do
      value=${1:0:width}
      printf '%s' "$value"
      head -c $((width - ${#value})) /dev/zero
      shift
    done
    head -c 107 /dev/zero
    printf "$1"
  } >"$out"
}

if [[ -n ${TANSIK:-} && -n ${STAND_IN_DECODER:-} ]]; then
  mkdir -p "$root/BIN" && cp -- "$STAND_IN_DECODER" "$root/BIN/7PLUS.EXE"
  held_message mail/1A2B3C.hld BN WW K1AAA ALL 44_K1AAA 'The new logger' \
    'Here is the logger:\r\n go_7+. 001 of 001 LOGGER.ZIP 0001234 1A2B (7PLUS v2.1)\r\ncode\r\n stop_7+.\r\n'
  held_message mail/1A2B3D.hld BN EU K2BBB ALL 45_K2BBB 'Maps, part 1' \
    ' go_7+. 001 of 003 MAPS.ZIP 0099999 3C4D (7PLUS v2.1)\r\ncode\r\n'
  held_message mail/1A2B3E.hld PN '' K3CCC SYSOP '' 'Hello' 'No parts here.\r\n'

  heading "tansik: three held messages; the decoder (a stand-in) assembles LOGGER.ZIP"
  echo "$ tansik \\BIN\\7PLUS.EXE 30"
  STAND_IN_EXIT='MAPS=3 *=0' STAND_IN_OUTPUT=ZIP \
    "$TANSIK" '\BIN\7PLUS.EXE' 30 2>&1 | sed 's/^/    console: /'
  echo "exit code ${PIPESTATUS[0]}; the hold area now holds:"
  (cd mail && find . -type f \( -name '*.H7P' -o -path './7plus/*' \) |
    LC_ALL=C sort | sed 's|^\./|    |')
fi

heading "Done"
echo "The sample tree $src was not changed."
