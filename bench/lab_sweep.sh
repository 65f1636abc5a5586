#!/usr/bin/env bash
# Time of the lab's long sweep: every bucket count from 1 to 4,001 over 1,500 words of Debian's
# word list (every 69th line of wamerican, installed when missing), on one core. Prints the best
# of three runs, without and with the same words as queries, and the instructions callgrind
# counts for the first.
#
#   bench/lab_sweep.sh
set -euo pipefail
source "$(dirname "$0")/setup.sh"
awk 'NR % 69 == 0' "$words" | head -n 1500 >"$work/words"
echo "words:         $(wc -l <"$work/words") (every 69th line of $words)"

one_core=()
if command -v taskset >/dev/null; then one_core=(taskset -c 0); fi

best_of_three() {
    local best="" start end took
    for _ in 1 2 3; do
        start=$(date +%s%N)
        "${one_core[@]}" "$program" "$@" >"$work/out"
        end=$(date +%s%N)
        took=$((end - start))
        if [ -z "$best" ] || [ "$took" -lt "$best" ]; then best=$took; fi
    done
    awk -v ns="$best" 'BEGIN { printf "%.3f s", ns / 1e9 }'
}

echo "sweep:         $(best_of_three lab --csv --buckets 1..4001 "$work/words") (best of 3, 4001 bucket counts)"
rows=$(($(wc -l <"$work/out") - 1))
echo "rows:          $rows"
echo "with queries:  $(best_of_three lab --csv --buckets 1..4001 --queries "$work/words" "$work/words") (the same words as queries: two fills per count)"

if command -v valgrind >/dev/null; then
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind" "$program" lab --csv \
        --buckets 1..4001 "$work/words" >/dev/null 2>"$work/valgrind"
    total=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/valgrind")
    echo "instructions:  $total (callgrind, the sweep without queries)"
fi
