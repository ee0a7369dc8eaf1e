#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# bbs_records.sh - reads the binary records of Debian's FBB BBS (xfbbd):
# the message directory dirmes.sys and the header of a held message *.hld.
#
#   bbs_records.sh dirmes FILE   one line per record
#   bbs_records.sh held FILE     the header and the text of a held message
#
# Sourced, it defines the functions below for a test to use, rec_write among
# them, which writes a record in the same layout. Every record is read and
# written by the suite's record tool, whose path FBBREC gives (CTest sets
# it), on the layouts the programs use: "linux", the BBS on Linux as built
# for this machine (222-byte records on amd64), or "dos" (194 bytes).
#
# Record 0 of dirmes.sys holds the last message number; while the message
# filter runs it holds the header of the message being filtered. A held
# message: a 256-byte area holding one record (status H, number 0) and the
# BBS's home field behind it, then the text; on amd64 that home field runs 7
# bytes into the text and leaves NULs there.

# rec_layout dos|linux: the layout the functions below work in.
rec_layout() {
  BBS_LAYOUT=$1
}
rec_layout "${BBS_LAYOUT:-linux}"

declare -gA REC

rec_tool() {
  "${FBBREC:?FBBREC names the built fbbrec}" --layout "$BBS_LAYOUT" "$@"
}

# rec_read FILE INDEX: fills REC[name] from record INDEX (0 based) of FILE:
# type, status, number, route, from, to, bid, title (empty when the record
# is not there).
rec_read() {
  local line
  REC=()
  while IFS= read -r line; do
    REC[${line%%=*}]=${line#*=}
  done < <(rec_tool show "$1" "$2")
}

# rec_write FILE INDEX TYPE STATUS ROUTE FROM TO BID TITLE: writes record
# INDEX of FILE, every other field zero; the records before it stay (zeros
# where the file was shorter).
rec_write() {
  rec_tool record "$1" "$2" "type=$3" "status=$4" "route=$5" "from=$6" \
    "to=$7" "bid=$8" "title=$9"
}

# rec_value NAME: a size or offset of the layout (fbbrec layout), such as
# held_header_size or held_text_overrun.
rec_value() {
  rec_tool layout | sed -n "s/^$1=//p"
}

# rec_count FILE: the number of records, record 0 included.
rec_count() {
  rec_tool list "$1" 2>/dev/null | grep -c '^rec '
}

# rec_line: REC as one line, the title last.
rec_line() {
  echo "number=${REC[number]} type=${REC[type]} status=${REC[status]}" \
    "from=${REC[from]} to=${REC[to]} route=${REC[route]} bid=${REC[bid]}" \
    "title=${REC[title]}"
}

# held_text FILE: the text of a held message, without the bytes the header's
# overrun took.
held_text() {
  rec_tool text "$1"
}

bbs_records_main() {
  local mode=${1:-} f=${2:-}
  [[ -f $f ]] || {
    echo "usage: bbs_records.sh dirmes|held FILE" >&2
    return 2
  }
  case $mode in
    dirmes)
      rec_tool list "$f"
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
