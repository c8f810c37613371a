#!/usr/bin/env bash
# Installs what building and testing need, with apt-get, when it is missing. Needs root for that;
# without root it names what is missing and fails. apt's output is kept in a log; when a step fails,
# its error lines are shown and the log is left in place.
#
#   tools/install-deps.sh [--bench]
#     --bench: also the peers bench/run measures against (the tests need none of them)
set -euo pipefail

packages=(cmake make g++ libc6-dev-i386 pkg-config libgtest-dev libncurses-dev libasound2-dev dosbox faketime tmux
          clang-format clang libclang-rt-14-dev sox bc mandoc groff-base man-db systemd
          lintian)
if [ "${1:-}" = --bench ]; then
  packages+=(mawk gawk dash findutils time llvm)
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

# Shows apt's error lines (or its last lines when none is marked as an error) of a failed step,
# keeps the log and stops.
apt_failed() {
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

# Runs one apt-get step quietly, its output kept in the log.
apt_step() {
  "$@" >>"$log" 2>&1 || apt_failed "$@"
}

# The package being set up, and how many of how many: on a terminal one line kept up to date,
# otherwise a line per package.
show_progress() {
  local total=$1 terminal=0
  [ -t 1 ] && terminal=1
  awk -v total="$total" -v terminal="$terminal" '
    /^Setting up / {
      n++
      of = total > 0 ? " of " total : ""
      if (terminal) printf "\r\033[K  setting up %d%s: %s", n, of, $3
      else printf "  setting up %d%s: %s\n", n, of, $3
      fflush()
    }
    END { if (terminal && n) printf "\n" }'
}

# The install, with each package shown as it is set up (apt's simulation counts them first).
apt_install() {
  local total
  total=$(apt-get install -s -y -qq --no-install-recommends "$@" 2>/dev/null | grep -c '^Inst ' || true)
  local rc=0
  apt-get install -y -qq --no-install-recommends "$@" 2>&1 | tee -a "$log" | show_progress "$total" ||
    rc=${PIPESTATUS[0]}
  [ "$rc" -eq 0 ] || apt_failed apt-get install "$@"
}

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt_step apt-get update -qq
apt_install "${missing[@]}"
rm -f "$log"
