#!/usr/bin/env bash
# Builds the Debian package as tools/make-package.sh does for a user, into DIR/build, and unpacks
# it into the scratch root DIR/root (dpkg -x), where the other package tests look at it.
set -euo pipefail
source_dir=$1
dir=$2
mkdir -p "$dir"
deb=$(BUILD_DIR="$dir/build" "$source_dir/tools/make-package.sh" | tail -n 1)
rm -rf "$dir/root"
dpkg -x "$deb" "$dir/root"
echo "unpacked $deb into $dir/root"
