#!/usr/bin/env bash
# The cost of a growing table, by callgrind: a dialogue under --grow 2 from 1 bucket fed the first
# 3,000 words of Debian's list (apostrophes left out) and an empty line, in instructions an add
# (the whole process over the adds), beside a table of 6,007 buckets (about the fill's final
# size) fed the same; then the largest single command of the fill, the add that made its last
# growth, as the run up to it less the run up to before it. Under --scheme linear with --grow 0.5
# too, and robinhood.
#
#   bench/grow_fill.sh [PROGRAM]     (default: the bench preset's build)
set -euo pipefail
source "$(dirname "$0")/setup.sh"
program="${1:-$program}"
awk -v q="'" 'index($0, q) == 0 && n++ < 3000' "$words" >"$work/keys"
count() {  # instructions of one run on the file $1, with the options after it
    local input=$1
    shift
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$program" "$@" <"$input" \
        2>&1 >/dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
for run in "chain:2" "linear:0.5" "robinhood:0.5"; do
    scheme=${run%%:*}
    load=${run#*:}
    { echo 1; cat "$work/keys"; echo; } >"$work/fill"
    { echo 6007; cat "$work/keys"; echo; } >"$work/sized"
    total=$(count "$work/fill" --scheme "$scheme" --grow "$load")
    sized=$(count "$work/sized" --scheme "$scheme")
    adds=$("$program" --scheme "$scheme" --grow "$load" <"$work/fill" | grep -c "will add")
    # The add that made the last growth, counted among the items.
    last=$("$program" --scheme "$scheme" --grow "$load" <"$work/fill" |
        awk '/will add|found/ { n++ } /grew/ { last = n } END { print last }')
    { echo 1; head -n "$last" "$work/keys"; echo; } >"$work/upto"
    { echo 1; head -n "$((last - 1))" "$work/keys"; echo; } >"$work/before"
    worst=$(( $(count "$work/upto" --scheme "$scheme" --grow "$load") - \
        $(count "$work/before" --scheme "$scheme" --grow "$load") ))
    printf '%-9s --grow %-3s %6d an add (%d adds); %4d an add in 6,007 rows; the last growth (add %d): %d\n' \
        "$scheme" "$load" $((total / adds)) "$adds" $((sized / adds)) "$last" "$worst"
done
