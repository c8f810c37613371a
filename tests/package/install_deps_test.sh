#!/usr/bin/env bash
# tools/install-deps.sh on a machine where every package is missing and apt-get fails in the given
# way: the user sees apt's own error lines (or its last lines) and where the whole log is.
# Stand-ins for dpkg-query, id and apt-get come first on PATH; nothing is installed.
set -euo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"
printf '#!/bin/sh\necho 0\n' >"$work/bin/id"
chmod +x "$work/bin/dpkg-query" "$work/bin/id"

failures=0
# expect <case> <expected exit code> <text stderr must hold>... ; apt-get's behaviour is in $work/apt
expect() {
  local name=$1 code=$2; shift 2
  local tmp="$work/$name"
  mkdir "$tmp"
  cp "$work/apt" "$work/bin/apt-get"
  chmod +x "$work/bin/apt-get"
  local rc=0
  PATH="$work/bin:$PATH" TMPDIR="$tmp" "$script" >"$tmp.out" 2>"$tmp.err" || rc=$?
  if [ "$rc" -ne "$code" ]; then
    echo "$name: exit code $rc, expected $code"; failures=$((failures + 1))
  fi
  for text in "$@"; do
    if ! grep -qF -- "$text" "$tmp.err"; then
      echo "$name: standard error lacks: $text"; failures=$((failures + 1))
    fi
  done
  echo "--- $name: standard error"; cat "$tmp.err"
}

cat >"$work/apt" <<'APT'
#!/bin/sh
[ "$1" = update ] && exit 0
echo "Reading package lists..."
echo "E: Unable to locate package dosbox" >&2
echo "E: Package 'tmux' has no installation candidate" >&2
exit 100
APT
expect unknown-package 1 "Failed: apt-get install" "E: Unable to locate package dosbox" \
  "E: Package 'tmux' has no installation candidate" "apt's whole output is in"
grep -q "Reading package lists" "$work"/unknown-package/install-deps.* ||
  { echo "unknown-package: the log was not kept"; failures=$((failures + 1)); }

cat >"$work/apt" <<'APT'
#!/bin/sh
echo "Err:1 http://mirror.invalid bookworm InRelease"
echo "  Temporary failure resolving 'mirror.invalid'"
echo "E: Some index files failed to download." >&2
exit 100
APT
expect no-network 1 "Failed: apt-get update" "Err:1 http://mirror.invalid bookworm InRelease" \
  "Temporary failure resolving 'mirror.invalid'" "E: Some index files failed to download."

cat >"$work/apt" <<'APT'
#!/bin/sh
[ "$1" = update ] && exit 0
echo "Setting up something"
echo "the post-installation script was killed"
exit 1
APT
expect unmarked-failure 1 "Failed: apt-get install" "the post-installation script was killed"

# A long install shows each package as it is set up, counted against apt's simulation.
cat >"$work/apt" <<'APT'
#!/bin/sh
[ "$1" = update ] && exit 0
if [ "$2" = -s ]; then printf 'Inst cmake (3.25)\nInst tmux (3.3a)\nConf cmake\n'; exit 0; fi
printf 'Unpacking cmake ...\nSetting up cmake (3.25) ...\nSetting up tmux (3.3a) ...\n'
APT
expect progress 0
for line in "  setting up 1 of 2: cmake" "  setting up 2 of 2: tmux"; do
  grep -qxF -- "$line" "$work/progress.out" ||
    { echo "progress: standard output lacks: $line"; failures=$((failures + 1)); }
done

cat >"$work/apt" <<'APT'
#!/bin/sh
exit 0
APT
expect installed 0
if ls "$work"/installed/install-deps.* >/dev/null 2>&1; then
  echo "installed: the log of a good install was left behind"; failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "all cases passed"
exit $((failures > 0))
