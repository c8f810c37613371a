#!/usr/bin/env bash
# Installs what building and testing need, with apt-get, when it is missing. Needs root for that;
# without root it names what is missing and fails. apt's output is kept in a log; when a step fails,
# its error lines are shown and the log is left in place.
#
#   tools/install-deps.sh [--bench]
#     --bench: also the peers bench/run measures against (the tests need none of them)
set -euo pipefail

packages=(cmake make g++ libc6-dev-i386 pkg-config libgtest-dev libncurses-dev libasound2-dev dosbox faketime tmux
          clang-format clang libclang-rt-14-dev sox bc mandoc groff-base man-db systemd)
if [ "${1:-}" = --bench ]; then
  packages+=(mawk gawk dash findutils time)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}. Install them as root (apt-get install ${missing[*]})." >&2
  exit 1
fi

log=$(mktemp "${TMPDIR:-/tmp}/install-deps.XXXXXX")

# Runs one apt-get step quietly; on failure shows apt's error lines (or its last lines when none is
# marked as an error), keeps the log and stops.
apt_step() {
  if "$@" >>"$log" 2>&1; then
    return 0
  fi
  echo "Failed: $*" >&2
  # An "Err:" line is followed by its reason on the next line.
  local errors
  errors=$(awk '/^Err:/ { print; if (getline > 0) print; next }
                /^(E:|W:)|dpkg: error|^Errors were encountered/' "$log")
  if [ -n "$errors" ]; then
    echo "$errors" >&2
  else
    tail -n 20 "$log" >&2
  fi
  echo "apt's whole output is in $log" >&2
  exit 1
}

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt_step apt-get update -qq
apt_step apt-get install -y -qq --no-install-recommends "${missing[@]}"
rm -f "$log"
