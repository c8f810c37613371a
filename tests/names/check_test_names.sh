#!/usr/bin/env bash
# Every test of the build has a readable name that stays the same from build to build, so that
# `ctest -R NAME` and `ctest --rerun-failed` find it: no parameter values printed into the name
# (raw bytes and addresses of a case record change with every build), no bare index where a
# parameterised case should say what it is, nothing but letters, digits and . _ / - in it.
set -euo pipefail
build=$1
names=$(ctest --test-dir "$build" -N | sed -n 's/^ *Test *#[0-9]*: //p')
[ -n "$names" ] || { echo "no tests listed in $build"; exit 1; }
bad=$(grep -E '[^A-Za-z0-9._/-]|/[0-9]+$' <<<"$names" || true)
if [ -n "$bad" ]; then
  echo "Test names that are not stable and readable (give the INSTANTIATE a name generator and"
  echo "gtest_discover_tests NO_PRETTY_VALUES):"
  echo "$bad"
  exit 1
fi
echo "$(wc -l <<<"$names") test names, all stable and readable"
