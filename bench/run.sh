#!/usr/bin/env bash
# Throughput of the whole program on the scripted workload (see make_workload.cpp):
# commands per second, peak resident memory, write calls against what the output needs, and,
# where valgrind is installed, instructions per command counted by callgrind. Then, by
# callgrind, the instructions per command of three 100,000-command shapes (keys item-N with about
# 100 live; 2,500 live words of Debian's word list in 1,009 buckets; the same in 7 buckets; the
# same in 4,999 slots under each scheme), and of a whole process that runs a one-command session.
#
#   bench/run.sh [commands]        (default 1000000)
set -euo pipefail
commands="${1:-1000000}"
source "$(dirname "$0")/setup.sh"
build/bench/bench/make_workload "$commands" >"$work/workload"

status=0
"$program" <"$work/workload" >"$work/output" || status=$?
if [ "$status" -ne 0 ] || tail -c 20 "$work/output" | grep -q "Out of memory"; then
    echo "the workload did not run to its end (status $status)" >&2
    exit 1
fi
input_bytes=$(stat -c %s "$work/workload")
output_bytes=$(stat -c %s "$work/output")
echo "workload:      $commands commands, $input_bytes bytes in, $output_bytes bytes out"

best=""
for _ in 1 2 3; do
    start=$(date +%s%N)
    "$program" <"$work/workload" >"$work/output"
    end=$(date +%s%N)
    took=$((end - start))
    if [ -z "$best" ] || [ "$took" -lt "$best" ]; then best=$took; fi
done
awk -v n="$commands" -v ns="$best" \
    'BEGIN { printf "throughput:    %.0f commands/s (best of 3: %.3f s)\n", n / (ns / 1e9), ns / 1e9 }'

if [ -x /usr/bin/time ]; then
    # Resident memory moves by a few hundred KiB from run to run: the largest of five is shown.
    peak=0
    for _ in 1 2 3 4 5; do
        kib=$(/usr/bin/time -f %M "$program" <"$work/workload" 2>&1 >/dev/null)
        if [ "$kib" -gt "$peak" ]; then peak=$kib; fi
    done
    awk -v kib="$peak" 'BEGIN { printf "peak memory:   %d KiB (%.2f MiB resident, the most of 5 runs)\n", kib, kib / 1024 }'
else
    echo "peak memory:   not measured (GNU time is not installed)"
fi

# GNU time's figure comes from counts the kernel sums only roughly at exit (in steps of 128 KiB
# on a machine with two processors); the high-water mark in /proc, read while the run goes on,
# is exact. The last reading before the run ends is its peak, less what its last moments add.
hwm_peak=0
for _ in 1 2 3; do
    "$program" <"$work/workload" >/dev/null &
    pid=$!
    hwm=0
    while kib=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" 2>/dev/null) && [ -n "$kib" ]; do
        hwm=$kib
    done
    wait "$pid"
    if [ "$hwm" -gt "$hwm_peak" ]; then hwm_peak=$hwm; fi
done
awk -v kib="$hwm_peak" 'BEGIN { printf "peak (VmHWM):  %d KiB (%.2f MiB, the most of 3 runs, read from /proc while each runs)\n", kib, kib / 1024 }'

if command -v strace >/dev/null; then
    strace -o "$work/calls" -e trace=read,write "$program" <"$work/workload" >"$work/output"
    writes=$(grep -c '^write(1,' "$work/calls" || true)
    reads=$(grep -c '^read(0,' "$work/calls" || true)
    allowed=$(( (output_bytes + 4095) / 4096 + reads ))
    echo "write calls:   $writes for $reads reads of input; at most $allowed allowed (one per 4 KiB out, plus one per read)"
else
    echo "write calls:   not counted (strace is not installed)"
fi

if command -v valgrind >/dev/null; then
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind" "$program" \
        <"$work/workload" >/dev/null 2>"$work/valgrind"
    total=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/valgrind")
    awk -v n="$commands" -v total="$total" \
        'BEGIN { printf "instructions:  %.0f per command (%d in all, callgrind)\n", total / n, total }'
else
    echo "instructions:  not counted (valgrind is not installed)"
fi

if command -v valgrind >/dev/null; then
    count() {  # instructions of one run of the program on the file $1, with options $2...
        local input=$1
        shift
        valgrind --tool=callgrind --callgrind-out-file=/dev/null "$program" "$@" <"$input" \
            >/dev/null 2>"$work/valgrind"
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/valgrind"
    }
    shape_commands=100000
    build/bench/bench/make_workload items "$shape_commands" >"$work/items"
    build/bench/bench/make_workload words 1009 "$words" "$shape_commands" >"$work/words1009"
    build/bench/bench/make_workload words 7 "$words" "$shape_commands" >"$work/words7"
    printf '10\n\n' >"$work/one"
    for shape in "items:1,009 buckets, keys item-N, about 100 live" \
        "words1009:1,009 buckets, 2,500 live words, skewed finds" \
        "words7:7 buckets, the same words: chains of about 350"; do
        name=${shape%%:*}
        total=$(count "$work/$name")
        awk -v n="$shape_commands" -v total="$total" -v what="${shape#*:}" \
            'BEGIN { printf "%-56s %5.0f instructions per command\n", what ":", total / n }'
    done
    # Open addressing on the words shape in 4,999 slots (a prime; the live set fills half), the
    # dialogue's byte sum choosing the home slots, deletes leaving tombstones that stay.
    build/bench/bench/make_workload words 4999 "$words" "$shape_commands" >"$work/words4999"
    for scheme in chain linear quadratic double; do
        total=$(count "$work/words4999" --scheme "$scheme")
        awk -v n="$shape_commands" -v total="$total" -v what="4,999 slots, the same words, --scheme $scheme" \
            'BEGIN { printf "%-56s %5.0f instructions per command\n", what ":", total / n }'
    done
    total=$(count "$work/one")
    awk -v total="$total" 'BEGIN { printf "%-56s %5.2f M instructions, the whole process\n", "a one-command session (10, then an empty line):", total / 1e6 }'
fi
