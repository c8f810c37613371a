#!/usr/bin/env bash
# Every manual page renders without a warning: mandoc's lint (its style messages included) and
# groff with all warnings on both say nothing about it. Pages a SEE ALSO names must exist.
set -euo pipefail
dir=$1
pages=("$dir"/*.[1-8])
have=0
failures=0
if command -v mandoc >/dev/null; then
  have=1
  for page in "${pages[@]}"; do
    out=$(mandoc -T lint "$page" 2>&1 || true)
    [ -z "$out" ] || { echo "$out"; failures=$((failures + 1)); }
  done
fi
if command -v groff >/dev/null; then
  have=1
  for page in "${pages[@]}"; do
    out=$(groff -ww -z -man "$page" 2>&1 || true)
    [ -z "$out" ] || { echo "groff on $page:"; echo "$out"; failures=$((failures + 1)); }
  done
fi
if [ "$have" -eq 0 ]; then
  echo "SKIPPED: neither mandoc nor groff is installed (tools/install-deps.sh installs them)"
  exit 77
fi
for page in "${pages[@]}"; do
  for ref in $(sed -n '/^\.SH SEE ALSO/,/^\.SH/p' "$page" | sed -n 's/^\.BR \([a-z0-9_-]*\) (\([1-8]\)).*/\1.\2/p'); do
    [ -f "$dir/$ref" ] || { echo "$page names $ref, which does not exist"; failures=$((failures + 1)); }
  done
done
[ "$failures" -eq 0 ] && echo "${#pages[@]} pages lint clean"
exit $((failures > 0))
