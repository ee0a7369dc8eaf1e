#!/usr/bin/env bash
# bbs_records.sh - reads the binary records of Debian's FBB BBS (xfbbd):
# the message directory dirmes.sys and the header of a held message *.hld.
#
#   bbs_records.sh dirmes FILE   one line per record
#   bbs_records.sh held FILE     the header and the text of a held message
#
# Sourced, it defines the functions below for a test to use, rec_write among
# them, which writes a record in the same layout. Needs only coreutils (od,
# head, tail, tr, dd).
#
# A record is the BBS's C structure, packed, with the machine's long (L bytes:
# 8 on amd64, giving 222-byte records; 4 on 32-bit builds, the 194 bytes of
# the DOS layout). Field, size, in this order:
#   type 1, status 1, number L, size L, date L, bbs_from 7, route 41 (the @
#   field), from 7, to 7, bid 13, title 61, bin 1, free 5, group L, reads 2,
#   theme L, created L, changed L, forward 10, forwarded 10.
# Strings end at their first NUL. Record 0 of dirmes.sys holds the last
# message number; while the message filter runs it holds the header of the
# message being filtered.
#
# A held message: a 256-byte area holding one record (status H, number 0) and
# a 41-byte home field right behind it, then the text. On amd64 that home
# field runs 7 bytes into the text and leaves NULs there.

# rec_layout L: the layout of a BBS whose long has L bytes (4: the DOS
# layout).
rec_layout() {
  BBS_LONG=$1
  BBS_RECORD=$((166 + 7 * BBS_LONG))
}
rec_layout "${BBS_LONG:-$(($(getconf LONG_BIT) / 8))}"
BBS_HELD_TEXT=256

declare -gA REC

# rec_string FILE OFFSET LENGTH: the string at OFFSET, up to its first NUL.
rec_string() {
  tail -c +$(($2 + 1)) "$1" | head -c "$3" | tr '\0' '\n' | head -n 1
}

# rec_number FILE OFFSET LENGTH: the little-endian signed integer at OFFSET.
rec_number() {
  od -An -v --endian=little -t "d$3" -j "$2" -N "$3" "$1" | tr -d ' \n'
}

# rec_read FILE INDEX: fills REC[name] from record INDEX (0 based) of FILE.
rec_read() {
  local f=$1 o=$(($2 * BBS_RECORD)) l=$BBS_LONG
  REC=()
  REC[type]=$(rec_string "$f" "$o" 1)
  REC[status]=$(rec_string "$f" $((o + 1)) 1)
  REC[number]=$(rec_number "$f" $((o + 2)) "$l")
  REC[size]=$(rec_number "$f" $((o + 2 + l)) "$l")
  REC[date]=$(rec_number "$f" $((o + 2 + 2 * l)) "$l")
  local s=$((o + 2 + 3 * l))
  REC[bbs_from]=$(rec_string "$f" "$s" 7)
  REC[route]=$(rec_string "$f" $((s + 7)) 41)
  REC[from]=$(rec_string "$f" $((s + 48)) 7)
  REC[to]=$(rec_string "$f" $((s + 55)) 7)
  REC[bid]=$(rec_string "$f" $((s + 62)) 13)
  REC[title]=$(rec_string "$f" $((s + 75)) 61)
}

# rec_field TEXT WIDTH: TEXT and zero bytes up to WIDTH.
rec_field() {
  printf '%s' "${1:0:$2}"
  head -c $(($2 - ${#1} > 0 ? $2 - ${#1} : 0)) /dev/zero
}

# rec_write FILE INDEX TYPE STATUS ROUTE FROM TO BID TITLE: writes record
# INDEX of FILE, every other field zero; the records before it stay (zeros
# where the file was shorter).
rec_write() {
  local l=$BBS_LONG
  {
    printf '%s%s' "${3:0:1}" "${4:0:1}"
    head -c $((3 * l + 7)) /dev/zero # number, size, date, bbs_from
    rec_field "$5" 41
    rec_field "$6" 7
    rec_field "$7" 7
    rec_field "$8" 13
    rec_field "$9" 61
    head -c $((BBS_RECORD - 138 - 3 * l)) /dev/zero
  } | dd of="$1" bs="$BBS_RECORD" seek="$2" conv=notrunc status=none
}

# rec_count FILE: the number of records, record 0 included.
rec_count() {
  local n
  n=$(stat -c %s "$1" 2>/dev/null) || n=0
  echo $((n / BBS_RECORD))
}

# rec_line: REC as one line, the title last.
rec_line() {
  echo "number=${REC[number]} type=${REC[type]} status=${REC[status]}" \
    "from=${REC[from]} to=${REC[to]} route=${REC[route]} bid=${REC[bid]}" \
    "size=${REC[size]} title=${REC[title]}"
}

# held_text FILE: the text of a held message (from its 8th byte on amd64,
# where the header's overrun ends).
held_text() {
  local skip=$((BBS_HELD_TEXT + 1))
  ((BBS_RECORD + 41 > BBS_HELD_TEXT)) && skip=$((BBS_RECORD + 41 + 1))
  tail -c +"$skip" "$1"
}

bbs_records_main() {
  local mode=${1:-} f=${2:-} i n
  [[ -f $f ]] || {
    echo "usage: bbs_records.sh dirmes|held FILE" >&2
    return 2
  }
  case $mode in
    dirmes)
      n=$(rec_count "$f")
      (($(stat -c %s "$f") % BBS_RECORD == 0)) ||
        echo "warning: $f is not a whole number of $BBS_RECORD-byte records"
      ((n > 0)) && rec_read "$f" 0 && echo "rec 0: last number ${REC[number]}"
      for ((i = 1; i < n; i++)); do
        rec_read "$f" "$i"
        echo "rec $i: $(rec_line)"
      done
      ;;
    held)
      rec_read "$f" 0
      echo "$f: $(rec_line)"
      echo "text: $(held_text "$f" | tr -d '\r' | head -c 400 | cat -v)"
      ;;
    *)
      echo "usage: bbs_records.sh dirmes|held FILE" >&2
      return 2
      ;;
  esac
}

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
  bbs_records_main "$@"
fi
