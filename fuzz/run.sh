#!/bin/sh
# Runs every fuzz target of build/fuzz for FUZZ_SECONDS each, FUZZ_PARALLEL at
# a time. New inputs go to build/fuzz/corpus/<target>/ (the seeds in
# fuzz/corpus/ are only read); a crash leaves its input in
# build/fuzz/artifacts/<target>/ and makes the run fail. One line per target.
# FUZZ_TARGETS="save prefs" runs only those.
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=${FUZZ_BUILD:-$(cd "$here/.." && pwd)/build/fuzz}
bin=$build/fuzz
seconds=${FUZZ_SECONDS:-60}
parallel=${FUZZ_PARALLEL:-4}
# The store targets fsync every input: on a memory disk that costs nothing.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi

run_one() {
    name=$1
    work=$build/corpus/$name
    art=$build/artifacts/$name
    mkdir -p "$work" "$art"
    before=$(ls "$art" | wc -l)
    "$bin/fuzz_$name" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$art/" -print_final_stats=1 "$work" "$here/corpus/$name" >"$build/fuzz_$name.log" 2>&1
    rc=$?
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/fuzz_$name.log")
    crashes=$(($(ls "$art" | wc -l) - before))
    echo "$name: rc $rc, ${execs:-?} executions in up to ${seconds}s, $crashes new crash inputs in $art"
    return $rc
}

names=${FUZZ_TARGETS:-$(cd "$here/targets" && ls *.cpp | sed 's/\.cpp$//')}
failed=0
running=0
for name in $names; do
    run_one "$name" >"$build/fuzz_$name.summary" &
    running=$((running + 1))
    if [ "$running" -ge "$parallel" ]; then
        wait
        running=0
    fi
done
wait
for name in $names; do
    cat "$build/fuzz_$name.summary"
    grep -q ': rc 0,' "$build/fuzz_$name.summary" || failed=1
done
exit $failed
