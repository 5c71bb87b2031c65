#!/usr/bin/env bash
# Installs from Debian's packages whatever this machine lacks. Safe to run
# again: present packages are skipped.
#
#   scripts/setup.sh         everything the build and the tests need
#   scripts/setup.sh demo    only the native plug-in and host (scripts/demo.sh):
#                            no test frameworks, cross compilers or Wine
set -euo pipefail

mode=${1:-all}
# The native plug-in and host: compiler, CMake, zlib (the installer's logic
# library), stb and the UI font (the editor's drawing layer), Xlib (the
# editor in a Linux host's window), ALSA (vornix-host's sound output), the
# LV2 headers (the LV2 bundle).
demo_packages=(cmake make g++ zlib1g-dev libstb-dev fonts-dejavu-core libx11-dev libasound2-dev lv2-dev pkgconf)
case $mode in
  demo) packages=("${demo_packages[@]}") ;;
  all)
    packages=(
      "${demo_packages[@]}"
      clang clang-format libclang-rt-14-dev python3
      # clang 22 and its real-time sanitizer: the linux-rtsan build.
      clang-22 libclang-rt-22-dev
      libgtest-dev googletest libbenchmark-dev
      g++-mingw-w64-i686 g++-mingw-w64-x86-64 mingw-w64-tools libz-mingw-w64-dev
      xauth wine wine32 wine64 xvfb xdotool x11-utils imagemagick zip unzip
      # The X11 editor's tests: a window manager, and input through the server.
      openbox libxtst-dev
      # A third-party host: Ardour's headless session and export tools.
      ardour
      # The LV2 bundle in real hosts: lilv (our own tests), lv2info, jalv on
      # a dummy JACK server, jalv.gtk3 under Xvfb.
      liblilv-dev lilv-utils jalv jackd2
    )
    ;;
  *)
    echo "usage: scripts/setup.sh [all|demo]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# The 32-bit part of Wine comes from the i386 architecture. It installs
# whether or not this machine can execute 32-bit programs; scripts/test.sh
# finds out which and skips what needs them.
need_i386=0
if [ "$mode" = all ] && ! dpkg --print-foreign-architectures | grep -qx i386; then need_i386=1; fi

if [ ${#missing[@]} -eq 0 ] && [ $need_i386 -eq 0 ]; then
  echo "setup: everything needed is installed"
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
else
  extra=""
  if [ $need_i386 -eq 1 ]; then extra=" (and the i386 architecture for 32-bit Wine)"; fi
  echo "setup: need root to install: ${missing[*]}$extra; using sudo"
  SUDO=(sudo)
fi

if [ $need_i386 -eq 1 ]; then "${SUDO[@]}" dpkg --add-architecture i386; fi
echo "setup: installing ${missing[*]}"
"${SUDO[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
echo "setup: done"
