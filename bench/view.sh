#!/usr/bin/env bash
# Instructions the view spends on one command and a full layout of its 80 x 24 screen, counted by
# callgrind: a run of ROUNDS commands less a run of none over the same filled table.
#
#   bench/view.sh
set -euo pipefail
source "$(dirname "$0")/setup.sh"
rounds=3000
count() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null build/bench/bench/view_redraw "$@" \
        >/dev/null 2>"$work/valgrind"
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/valgrind"
}
for shape in "1009 3000" "30000 10"; do
    read -r buckets keys <<<"$shape"
    base=$(count "$buckets" "$keys" 0)
    full=$(count "$buckets" "$keys" "$rounds")
    awk -v b="$buckets" -v k="$keys" -v base="$base" -v full="$full" -v r="$rounds" \
        'BEGIN { printf "%5d buckets, %4d keys: %7.0f instructions per command and redraw\n", b, k, (full - base) / r }'
done

# One step back: the history replayed from a fresh data space, as a run that steps back once less
# a run that does not.
for shape in "1 3001" "1009 3001"; do
    read -r buckets steps <<<"$shape"
    count_back() {
        valgrind --tool=callgrind --callgrind-out-file=/dev/null build/bench/bench/view_step_back \
            "$buckets" "$steps" "$1" >/dev/null 2>"$work/valgrind"
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/valgrind"
    }
    base=$(count_back 0)
    back=$(count_back 1)
    awk -v b="$buckets" -v s="$steps" -v base="$base" -v back="$back" \
        'BEGIN { printf "%5d buckets, %4d steps: %10.0f instructions for one step back\n", b, s, back - base }'
done
