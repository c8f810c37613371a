#!/usr/bin/env bash
# The Debian package is lintian-clean: lintian, its informational and pedantic tags included,
# names nothing (the one tag the package overrides, with its reason, aside), and the changelog's
# latest entry is the package's own version.
set -euo pipefail
dir=$1
deb=$(ls "$dir"/build/*.deb)
if ! command -v lintian >/dev/null; then
  echo "SKIPPED: lintian is not installed (tools/install-deps.sh installs it)"
  exit 77
fi
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# lintian warns on standard error that it runs as root; that line is no finding.
out=$(lintian --info --pedantic --fail-on error,warning,info,pedantic "$deb" 2>&1) || rc=$?
out=$(grep -v '^running with root privileges is not recommended!$' <<<"$out" || true)
echo "lintian ${rc:-0}: ${out:-nothing to say}"
[ -z "$out" ] || fail "lintian names what is above"
[ "${rc:-0}" -eq 0 ] || fail "lintian ended with exit code $rc"
version=$(dpkg-deb -f "$deb" Version)
first=$(zcat "$dir/root/usr/share/doc/bootbatch/changelog.gz" | head -n 1)
[[ "$first" == "bootbatch ($version) "* ]] ||
  fail "the changelog's latest entry ($first) is not version $version"
[ "$failures" -eq 0 ] && echo "lintian finds nothing to say of $(basename "$deb")"
exit $((failures > 0))
