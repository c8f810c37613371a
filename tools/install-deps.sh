#!/usr/bin/env bash
# Installs what building and testing need, with apt-get, when it is missing. Needs root for that;
# without root it names what is missing and fails.
set -euo pipefail

packages=(cmake make g++ libc6-dev-i386 pkg-config libgtest-dev libncurses-dev libasound2-dev dosbox faketime tmux
          clang-format clang libclang-rt-14-dev sox alsa-utils bc)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}. Install them as root (apt-get install ${missing[*]})." >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
