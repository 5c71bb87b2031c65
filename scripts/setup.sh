#!/usr/bin/env bash
# Installs from Debian's packages whatever the build and the tests need and
# this machine lacks. Safe to run again: present packages are skipped.
set -euo pipefail

packages=(
  cmake make g++ clang clang-format libclang-rt-14-dev python3
  libgtest-dev googletest libbenchmark-dev zlib1g-dev
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 mingw-w64-tools libz-mingw-w64-dev
  libstb-dev fonts-dejavu-core libx11-dev libasound2-dev xauth
  wine wine32 wine64 xvfb xdotool x11-utils imagemagick zip unzip
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# The 32-bit part of Wine comes from the i386 architecture.
need_i386=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then need_i386=1; fi

if [ ${#missing[@]} -eq 0 ] && [ $need_i386 -eq 0 ]; then
  echo "setup: everything needed is installed"
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
else
  echo "setup: need root to install: ${missing[*]}${need_i386:+ (and the i386 architecture for 32-bit Wine)}; using sudo"
  SUDO=(sudo)
fi

if [ $need_i386 -eq 1 ]; then "${SUDO[@]}" dpkg --add-architecture i386; fi
echo "setup: installing ${missing[*]}"
"${SUDO[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
echo "setup: done"
