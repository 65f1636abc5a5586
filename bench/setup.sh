# Sourced by the benchmark scripts: the project's root as the working directory, Debian's word
# list (installed when missing) as $words, the bench preset built with the program as $program,
# and a scratch directory $work that goes when the script ends.
cd "$(dirname "${BASH_SOURCE[0]}")/.."

words=/usr/share/dict/american-english
if [ ! -f "$words" ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update >/dev/null && apt-get install -y wamerican >/dev/null
fi

cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
program=build/bench/hashchain
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
