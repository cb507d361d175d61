#!/usr/bin/env bash
# Runs a test program on a private X server of the given size with a window manager:
# underwindowmanager.sh WIDTHxHEIGHT PROGRAM [ARGS...]. The server picks a free display.
set -euo pipefail
size=$1
shift
fd_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$fd_file" 2>/dev/null &
xvfb=$!
wm=
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -f "$fd_file"
}
trap cleanup EXIT
for _ in $(seq 100); do
  [ -s "$fd_file" ] && break
  sleep 0.05
done
export DISPLAY=":$(head -n1 "$fd_file")"
home=$(mktemp -d)
HOME=$home openbox >/dev/null 2>&1 &
wm=$!
sleep 1
status=0
"$@" || status=$?
rm -rf "$home"
exit $status
