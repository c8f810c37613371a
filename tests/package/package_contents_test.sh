#!/usr/bin/env bash
# The Debian package unpacked into a scratch root: every program the release build made is in it
# with its manual page, every shared library a program needs comes from a declared dependency,
# and nothing in it points back into the build tree.
set -euo pipefail
dir=$1
build=$dir/build
root=$dir/root
deb=$(ls "$build"/*.deb)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for package in libtinfo6 libasound2; do
  grep -qw "$package" <<<"$depends" || fail "the package does not declare $package"
done

# What the release build made (with the tests off, every executable is a program).
while read -r program; do
  name=$(basename "$program")
  [ -x "$root/usr/bin/$name" ] || fail "$name was built but is not installed in /usr/bin"
done < <(find "$build" -type f -perm -u+x -not -path '*/CMakeFiles/*' -not -path '*/_CPack_Packages/*' \
           -not -path "$build/dos/*" -not -name '*.elf' -not -name '*.sh' -not -name '*.so*')
for com in "$build"/dos/*.COM; do
  [ -e "$com" ] || continue
  cmp -s "$com" "$root/usr/share/bootbatch/dos/$(basename "$com")" ||
    fail "$(basename "$com") is not installed in /usr/share/bootbatch/dos"
done
for program in "$root"/usr/bin/*; do
  [ -e "$program" ] || continue
  name=$(basename "$program")
  [ -f "$root/usr/share/man/man1/$name.1.gz" ] || fail "$name has no manual page"
  while read -r lib path; do
    owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(realpath "$path")" 2>/dev/null || true)
    owner=${owner%%:*}
    if [ -z "$owner" ]; then
      fail "$name needs $lib ($path), which no package provides"
    elif ! grep -qw -- "$owner" <<<"$depends"; then
      fail "$name needs $lib from $owner, which the package does not declare"
    fi
  done < <(readelf -d "$program" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p' | while read -r lib; do
             ldd "$program" | awk -v lib="$lib" '$1 == lib { print lib, $3 }'
           done)
  if grep -qF "$build" "$program"; then fail "$name holds the build directory's path"; fi
done
for file in usr/share/doc/bootbatch/examples/ROTAPLAN.DAT usr/lib/systemd/system/bootbatch.service \
            usr/share/doc/bootbatch/examples/startup/STARTUP.BAT; do
  [ -f "$root/$file" ] || fail "/$file is missing"
done

[ "$failures" -eq 0 ] && echo "the package holds what it should"
exit $((failures > 0))
