# SPDX-License-Identifier: GPL-3.0-or-later
# sessions.sh - scripted sessions with a BBS of start_bbs.sh: its console
# (xfbbC) and its telnet port. Sourced, not run; needs fbb_lib.sh (give_up)
# and $root's env.sh read. Every wait is bounded.
#
#   session_open NAME console|telnet   a session; its text collects in
#                                      $work/NAME.log
#   session_send NAME LINE             one line (CR for telnet, LF for the
#                                      console)
#   session_wait NAME REGEX [N] [S]    true once the text holds N (default 1)
#                                      matches of REGEX (extended), within S
#                                      seconds (default 30)
#   session_close NAME                 ends the session
#   session_text NAME                  the text so far, without CR and the
#                                      telnet option bytes
#   add_sysop CALL PASSWORD            the sysop's user record, with the
#                                      sysop and telnet flags and a password
#   sys_answer NAME                    answers the last SYS challenge of the
#                                      session from passwd.sys

declare -gA session_fd session_pid session_eol
# The BBS's console program, where the package installs it: /usr/sbin is
# on the PATH of root only.
XFBBC=${XFBBC:-$(command -v xfbbC || echo /usr/sbin/xfbbC)}

session_open() {
  local name=$1 kind=$2 log=$work/$1.log fd
  : >"$log"
  case $kind in
    telnet)
      exec {fd}<>"/dev/tcp/127.0.0.1/$FBB_TELNET_PORT" ||
        give_up "no telnet connection to the BBS on port $FBB_TELNET_PORT"
      cat <&"$fd" >"$log" &
      session_pid[$name]=$!
      session_eol[$name]=$'\r'
      ;;
    console)
      mkfifo "$work/$name.in"
      timeout 120 "$XFBBC" -r -c -h 127.0.0.1 -p "$FBB_CONSOLE_PORT" -i "$FBB_SYSOP_CALL" \
        -w "$(console_password)" <"$work/$name.in" >"$log" 2>&1 &
      session_pid[$name]=$!
      exec {fd}>"$work/$name.in"
      session_eol[$name]=$'\n'
      ;;
  esac
  session_fd[$name]=$fd
}

session_send() {
  printf '%s%s' "$2" "${session_eol[$1]}" >&"${session_fd[$1]}"
}

session_text() {
  LC_ALL=C tr -d '\r\000\373-\377' <"$work/$1.log"
}

session_wait() {
  local name=$1 regex=$2 n=${3:-1} end=$((SECONDS + ${4:-30}))
  while ((SECONDS < end)); do
    (($(session_text "$name" | grep -Eo -- "$regex" | wc -l) >= n)) && return 0
    sleep 0.2
  done
  return 1
}

session_close() {
  local fd=${session_fd[$1]}
  exec {fd}>&-
  kill "${session_pid[$1]}" 2>/dev/null
  wait "${session_pid[$1]}" 2>/dev/null
  return 0
}

# The password of passwd.sys: its first line that is not a comment.
console_password() {
  grep -v '^#' "$FBB_ROOT/etc/passwd.sys" | head -n 1 | tr -d '\r'
}

add_sysop() {
  local call=$1 password=$2 prompt='zip code\. >' line i=0
  FBB_SYSOP_CALL=$call
  session_open console console
  session_wait console 'H for help\) >' || give_up "no console prompt: $(session_text console | tail -3)"
  session_send console "EU $call"
  session_wait console 'Delete .* \(Y/N\) \?' || give_up "the console did not edit $call"
  # N(o delete), the sysop flag, the telnet flag, the password, the name.
  for line in N S M "W $password" "N Sysop"; do
    session_send console "$line"
    i=$((i + 1))
    session_wait console "$prompt" "$i" || give_up "the console did not take '$line'"
  done
  session_send console ""
  session_wait console 'H for help\) >' 2 || give_up "the console did not end the edit"
  session_send console B
  session_close console
  session_text console | grep -q "Sysop *${password^^}" ||
    give_up "the sysop's record was not written: $(session_text console | tail -5)"
}

# The challenge reads like "N0BBS-0>  5 3 4 6 1 [1797910265]": the answer is
# the characters of the password at those positions, counted from 1.
sys_answer() {
  local positions password answer='' p
  positions=$(session_text "$1" | grep -Eo '> +[0-9]( [0-9]+)* \[[0-9]+\]' | tail -n 1 |
    sed 's/^> *//; s/ \[.*//')
  [[ -n $positions ]] || return 1
  password=$(console_password)
  for p in $positions; do answer+=${password:p-1:1}; done
  session_send "$1" "$answer"
}
