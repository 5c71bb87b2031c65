# Sourced by the scripts that run Windows programs under Wine.
#
# Debian's wine script starts the 32-bit loader whenever wine32 is installed,
# even for 64-bit programs, and some machines cannot execute 32-bit programs
# at all; so every program goes straight to the loader of its own width.

# vx_wine_loader win32|win64: the Wine loader for that width.
vx_wine_loader() {
  local lib=/usr/lib/wine/wine name=wine
  if [ "$1" = win64 ]; then lib=/usr/lib/wine/wine64 name=wine64; fi
  if [ -x "$lib" ]; then
    echo "$lib"
  elif command -v "$name" >/dev/null; then
    command -v "$name"
  else
    echo wine
  fi
}

# vx_pe_arch FILE: win32 or win64, from the machine field of the PE header.
vx_pe_arch() {
  local pe machine
  pe=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  machine=$(od -An -tx2 -j$((pe + 4)) -N2 "$1" | tr -d ' ')
  case $machine in
    014c) echo win32 ;;
    8664) echo win64 ;;
    *) echo "vx_pe_arch: $1: unknown machine $machine" >&2; return 1 ;;
  esac
}

# vx_wine_prefix DIR win32|win64: a fresh prefix of that width, made once.
vx_wine_prefix() {
  local dir=$1 arch=$2
  [ -d "$dir" ] && return 0
  WINEPREFIX="$dir" WINEARCH=$arch "$(vx_wine_loader "$arch")" wineboot --init >/dev/null 2>&1 || true
  WINEPREFIX="$dir" wineserver -w
}

# vx_can_run_32bit: succeeds where this machine executes 32-bit x86 programs;
# otherwise says why on stdout. A real attempt: a 96-byte i386 program that
# only exits with status 42, written into the build folder (a temporary
# folder may be mounted without execution).
vx_can_run_32bit() {
  local dir probe status
  dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build"
  mkdir -p "$dir"
  probe=$(mktemp "$dir/i386-probe.XXXXXX")
  printf '%b' \
    '\177\105\114\106\001\001\001\000\000\000\000\000\000\000\000\000' \
    '\002\000\003\000\001\000\000\000\124\200\004\010\064\000\000\000' \
    '\000\000\000\000\000\000\000\000\064\000\040\000\001\000\000\000' \
    '\000\000\000\000\001\000\000\000\000\000\000\000\000\200\004\010' \
    '\000\200\004\010\140\000\000\000\140\000\000\000\005\000\000\000' \
    '\000\020\000\000\270\001\000\000\000\273\052\000\000\000\315\200' >"$probe"
  chmod +x "$probe"
  "$probe" 2>/dev/null
  status=$?
  rm -f "$probe"
  if [ $status -ne 42 ]; then
    echo "this machine cannot execute 32-bit x86 programs (a 32-bit test program ended with status $status)"
    return 1
  fi
}
