#!/usr/bin/env bash
# Writes the sample message directory (dirmes.sys) from messages.txt:
#   bash examples/make-dirmes.sh OUTPUT
# The file holds 194-byte records, the DOS layout: record 0 carries the
# highest message number, record n the header of the n-th sample message.
# Fields, at byte offsets: type 0, status 1, number 2 (4 bytes, little
# endian), @ field 21 (41 bytes), sender 62 (7), addressee 69 (7), BID 76
# (13), title 89 (61). Texts end with a zero byte; every other byte is zero.
set -euo pipefail

out=${1:?usage: make-dirmes.sh OUTPUT}
table="$(dirname "${BASH_SOURCE[0]}")/messages.txt"
readonly kRecordSize=194

zeros() { if (($1 > 0)); then head -c "$1" /dev/zero; fi; }

# A text field: the text, then zero bytes up to the width. The text must
# leave room for at least one zero byte.
field() {
  local text=$1 width=$2
  if ((${#text} >= width)); then
    echo "make-dirmes: '$text' does not fit in $width bytes" >&2
    exit 1
  fi
  printf '%s' "$text"
  zeros $((width - ${#text}))
}

# A 32-bit number, little endian.
long() {
  local n=$1 i
  for i in 0 8 16 24; do
    printf '%b' "\\x$(printf %02x $(((n >> i) & 255)))"
  done
}

record() {  # type number route from to bid title
  printf '%s' "$1" | head -c 1
  printf 'N'
  long "$2"
  zeros $((21 - 6))
  field "$3" 41
  field "$4" 7
  field "$5" 7
  field "$6" 13
  field "$7" 61
  zeros $((kRecordSize - 150))
}

highest=0
while IFS='|' read -r rec num _; do
  [[ -z $rec || $rec == \#* ]] && continue
  ((num > highest)) && highest=$num
done <"$table"

mkdir -p "$(dirname "$out")"
{
  # Record 0: zero bytes but for the highest message number.
  zeros 2
  long "$highest"
  zeros $((kRecordSize - 6))
  expected=1
  while IFS='|' read -r rec num type from to route bid title _; do
    [[ -z $rec || $rec == \#* ]] && continue
    if ((rec != expected)); then
      echo "make-dirmes: records must be numbered 1, 2, ... in order" >&2
      exit 1
    fi
    record "$type" "$num" "$route" "$from" "$to" "$bid" "$title"
    expected=$((expected + 1))
  done <"$table"
} >"$out"

size=$(stat -c %s "$out")
if ((size % kRecordSize != 0)); then
  echo "make-dirmes: $out is $size bytes, not a multiple of $kRecordSize" >&2
  exit 1
fi
