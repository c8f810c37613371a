#!/usr/bin/env bash
# Runs one fuzzer for a bounded number of inputs: its seed corpus first, then mutations, with a
# fixed seed so that a run can be repeated. New inputs go to a scratch directory, never into the
# repository's corpus. On a crash the input is shown (and kept in the scratch directory's place
# named in the report) so that it can be added to the corpus.
#   run_fuzzer.sh FUZZER CORPUS_DIR RUNS [libFuzzer options...]
set -euo pipefail
fuzzer=$1 corpus=$2 runs=$3
shift 3
scratch=$(mktemp -d "${TMPDIR:-/tmp}/fuzzrun_XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/new" "$scratch/crashes"
status=0
# Inputs up to 70 KB, beyond the 64 KiB a reader holds at once; the fuzzer's dictionary of
# keywords (tests/fuzz/NAME.dict) where there is one.
dictionary=$(dirname "$0")/$(basename "$fuzzer" _fuzzer).dict
dict=()
[ -f "$dictionary" ] && dict=(-dict="$(realpath "$dictionary")")
TMPDIR=$scratch "$fuzzer" -runs="$runs" -seed=1 -max_len=70000 -timeout=10 -rss_limit_mb=2048 \
  "${dict[@]}" -artifact_prefix="$scratch/crashes/" "$@" "$scratch/new" "$(realpath "$corpus")" \
  >"$scratch/log" 2>&1 || status=$?
grep -E '^Done [0-9]+ runs' "$scratch/log" || true
if [ "$status" -ne 0 ]; then
  tail -n 60 "$scratch/log"
  for crash in "$scratch"/crashes/*; do
    [ -e "$crash" ] || continue
    keep=${FUZZ_KEEP_CRASHES:-/tmp}/$(basename "$fuzzer")-$(basename "$crash")
    cp "$crash" "$keep"
    echo "crashing input (kept as $keep):"
    od -A d -c "$crash" | head -n 20
  done
  exit "$status"
fi
