#!/usr/bin/env bash
# The lines of src/ the fuzz targets reach: each target, built with source coverage (the coverage
# preset), replays its seeds and, when given, a corpus of your own (CORPUS/<target>, as the
# README's longer runs keep one), and llvm-cov reports the lines reached, file by file.
#
#   fuzz/coverage.sh [CORPUS]
set -euo pipefail
cd "$(dirname "$0")/.."
corpus=${1:-}
cmake --preset coverage >/dev/null
cmake --build --preset coverage >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
profiles=()
objects=()
for name in session command_line lab view lesson page; do
    target=build/coverage/fuzz/${name}_fuzz
    inputs=("fuzz/seeds/$name")
    if [ -n "$corpus" ] && [ -d "$corpus/$name" ]; then inputs+=("$corpus/$name"); fi
    LLVM_PROFILE_FILE="$work/$name.profraw" "$target" -runs=0 "${inputs[@]}" >/dev/null 2>&1
    profiles+=("$work/$name.profraw")
    objects+=(-object "$target")
done
llvm-profdata-14 merge -sparse "${profiles[@]}" -o "$work/all.profdata"
# One line a file of src/ (its lines, those missed, and the share reached), then the total.
llvm-cov-14 report "${objects[@]:1}" -instr-profile="$work/all.profdata" \
    "$PWD/src" 2>/dev/null |
    awk 'NR > 2 && $1 !~ /^-/ && $1 != "TOTAL" { printf "src/%-40s %6s lines %6s missed %8s\n", $1, $8, $9, $10 }
         $1 == "TOTAL" { printf "%-44s %6s lines %6s missed %8s\n", "src/ in all", $8, $9, $10 }' |
    sort
