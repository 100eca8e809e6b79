#!/bin/sh
# The terminal writes of one Enter and of the exit question, under strace, in a
# tmux window of 80 by 25: "cat dog" and Enter (the verdict and the next
# prompt), then Enter on a blank line (the exit question), then y.
# Usage: bench/frames.sh path/to/zavcheck
# Prints, for each of the two keys, the writes to the terminal between the read
# of that key and the next read, and their bytes.
set -eu
program=$(realpath "$1")
work=$(mktemp -d)
trap 'tmux kill-session -t "frames$$" 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"
tmux new-session -d -s "frames$$" -x 80 -y 25 -c "$work" "strace -o $work/trace -e trace=read,write -e signal=none $program"
sleep 1
tmux send-keys -t "frames$$" "cat dog"; sleep 0.5
tmux send-keys -t "frames$$" Enter; sleep 0.5
tmux send-keys -t "frames$$" Enter; sleep 0.5
tmux send-keys -t "frames$$" y; sleep 1
# After the read of a key ("\r" twice), count the writes to fd 1 until the next read of fd 0.
awk '
  /^read\(0, "\\r"/ { n++; counting = 1; writes[n] = 0; bytes[n] = 0; next }
  /^read\(0,/ { counting = 0; next }
  counting && /^write\(1,/ { writes[n]++; sub(/.*= /, ""); bytes[n] += $0 }
  END {
    printf "Enter after \"cat dog\": %d writes, %d bytes\n", writes[1], bytes[1]
    printf "Enter on a blank line (the exit question): %d writes, %d bytes\n", writes[2], bytes[2]
  }' "$work/trace"
