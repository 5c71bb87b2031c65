#!/usr/bin/env bash
# End-to-end run of "Vornix Installer.exe" under Wine and Xvfb.
#
#   scripts/installer-e2e.sh BUILD_DIR
#
# Records two hosts' plug-in folders in a fresh private Wine registry, starts
# the installer, clicks an entry and Install with xdotool, checks the files on
# disk (the VST 3 bundle too: its option is ticked at the start), then
# installs into a read-only folder and checks the error text.
# Then browses for a folder, cancels, picks one, installs there and picks
# again. Screenshots are kept in BUILD_DIR/artifacts/ (installer.png: the
# dialog with a folder chosen; installer-success.png, installer-error.png: the
# message boxes; installer-browse.png: the folder picker). Registered as the
# CTest test installer_e2e of the Windows builds: the shipped 32-bit program in
# build/win32, its 64-bit test copy in build/win64, each under the Wine loader
# and in a prefix of its own width. Needs: wine (wine32 for the 32-bit
# program, wine64 for the 64-bit one) xvfb xdotool imagemagick unzip (Debian
# packages).
#
# Permission bits do not stop root, so as root the Windows programs run as
# the user nobody; the read-only folder then really is read-only to them.
set -euo pipefail

if [ $# -ne 1 ]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
artifacts="$build/artifacts"
mkdir -p "$artifacts"
archive="$build/installer/win32/vornix.zip"
vst3_archive="$build/installer/win32/vornix-vst3.zip"
for f in "$build/Vornix Installer.exe" "$build/vx_installer_driver.exe" "$archive"; do
    [ -f "$f" ] || { echo "e2e: missing $f (build the Windows tree first)" >&2; exit 2; }
done
# shellcheck source=wine-env.sh
source "$source_dir/scripts/wine-env.sh"
arch=$(vx_pe_arch "$build/Vornix Installer.exe")
wine=$(vx_wine_loader "$arch")

work=$(mktemp -d /tmp/vx-installer-e2e.XXXXXX)
mkdir -p "$work/bin" "$work/home"
cp "$build/Vornix Installer.exe" "$build/vx_installer_driver.exe" "$work/bin/"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody:nogroup "$work"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
fi
chmod 755 "$work"

xvfb_pid=""
installer_pid=""
cleanup() {
    set +e
    if [ -n "$installer_pid" ]; then kill "$installer_pid" 2>/dev/null; fi
    run wineserver -k 2>/dev/null
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
    chmod -R u+w "$work" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

run() {
    "${as_user[@]}" env HOME="$work/home" WINEPREFIX="$work/prefix" WINEARCH="$arch" WINEDEBUG=-all \
        WINEDLLOVERRIDES="mscoree,mshtml=" \
        DISPLAY="$DISPLAY" "$@"
}
driver() { run "$wine" "$work/bin/vx_installer_driver.exe" "$@" | tr -d '\r'; }

passed=0
failed=0
check() { # check DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@"; then
        echo "ok - $what"
        passed=$((passed + 1))
    else
        echo "not ok - $what"
        failed=$((failed + 1))
    fi
}

# The window reacts to a click a moment later: checks of its state retry for a while.
eventually() {
    local _
    for _ in $(seq 50); do
        "$@" && return 0
        sleep 0.2
    done
    return 1
}
list_is() { test "$(driver list)" = "$(printf '%s\n' "$@")"; }
install_enabled_is() { test "$(driver enabled 1003)" = "$1"; }
selected_is() { test "$(driver selected)" = "$1"; }

# A display of our own.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -ac >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
DISPLAY=":$(cat "$work/display")"
export DISPLAY

echo "e2e: preparing a $arch Wine prefix"
run "$wine" wineboot --init >/dev/null 2>&1
run wineserver -w
drive_c="$work/prefix/drive_c"

# Without a window manager Wine draws the window frames itself, caption included.
run "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
run "$wine" reg add 'HKCU\Software\FruityLoops 3\General' /v 'VST Plugins' /d 'C:\VST\Host One' /f >/dev/null 2>&1
run "$wine" reg add 'HKLM\Software\VST' /v VSTPluginsPath /d 'C:\VST\Locked' /f >/dev/null 2>&1
# The locked folder: its Quillon folder may be written, its docs folder not.
run mkdir -p "$drive_c/VST/Locked/Quillon/Vornix Docs"
chmod 555 "$drive_c/VST/Locked/Quillon/Vornix Docs"
temp_listing() { find "$drive_c/windows/temp" "$drive_c/users" -path '*Temp*' 2>/dev/null | sort; }
temp_listing >"$work/temp-before"

screenshot() { # screenshot NAME [message]: the dialog, with its message box when asked
    local x y w h bx by bw bh rect
    rect=$(driver window-rect) || return 1
    read -r x y w h <<<"$rect"
    if [ $# -gt 1 ]; then
        rect=$(driver message-rect) || return 1
        read -r bx by bw bh <<<"$rect"
        w=$(($(max $((x + w)) $((bx + bw))) - $(min "$x" "$bx")))
        h=$(($(max $((y + h)) $((by + bh))) - $(min "$y" "$by")))
        x=$(min "$x" "$bx")
        y=$(min "$y" "$by")
    fi
    import -window root "$work/root.png" &&
        convert "$work/root.png" -crop "${w}x${h}+${x}+${y}" +repage "$artifacts/$1"
}
min() { if [ "$1" -lt "$2" ]; then echo "$1"; else echo "$2"; fi; }
max() { if [ "$1" -gt "$2" ]; then echo "$1"; else echo "$2"; fi; }
click() { # click X Y
    xdotool mousemove "$1" "$2" click 1
    sleep 0.5
}

echo "e2e: starting the installer"
run "$wine" "$work/bin/Vornix Installer.exe" >/dev/null 2>&1 &
installer_pid=$!
driver wait-dialog 60 >/dev/null

check "the list holds both host folders and the browse entry" \
    eventually list_is 'C:\VST\Host One' 'C:\VST\Locked' 'Click here to browse for a specific directory...'
check "Install starts disabled" install_enabled_is 0

# shellcheck disable=SC2046
click $(driver item-point 'C:\VST\Host One')
check "choosing a host folder enables Install" eventually install_enabled_is 1
check "screenshot installer.png" screenshot installer.png
colour_at() { # colour_at SCREEN_X SCREEN_Y: colour of that pixel in the last screenshot
    convert "$work/root.png" -format "%[pixel:p{$1,$2}]" info:
}
read -r left top <<<"$(driver client-point 4 4)"
read -r _ button_y <<<"$(driver control-point 1003)"
# Left of the Install button, on its middle line: the white band.
white_band=$(colour_at "$left" "$button_y")
banner_top=$(colour_at "$left" "$top")
check "the band behind the buttons is white" test "$white_band" = white -o "$white_band" = "srgb(255,255,255)"
check "the banner is shown at the top" test "$banner_top" != white -a "$banner_top" != "srgb(255,255,255)"

# shellcheck disable=SC2046
click $(driver control-point 1003)
message=$(driver message 60)
check "screenshot installer-success.png" screenshot installer-success.png message
check "the success message names the folder" \
    test "$message" = 'Vornix VSTi has been successfully installed to: C:\VST\Host One'
# The VST 3 report opens as this box closes; the driver may take it for this one staying.
driver message-ok || :
target="$drive_c/VST/Host One/Quillon"
check "the plug-in is on disk as packed" \
    cmp -s <(unzip -p "$archive" 'Quillon/Vornix VSTi.dll') "$target/Vornix VSTi.dll"
check "the manual is on disk as written" diff -r "$source_dir/docs" "$target/Vornix Docs"
check "the start page of the manual is there" test -f "$target/Vornix Docs/vx_instructions.htm"
# The VST 3 part follows with its own report, once the first box has gone.
next_message() { # next_message PREVIOUS: the text of the next message box
    local m
    for _ in $(seq 100); do
        m=$(driver message 60) || return 1
        [ "$m" != "$1" ] && { echo "$m"; return 0; }
        sleep 0.1
    done
    return 1
}
message=$(next_message "$message")
check "screenshot installer-vst3.png" screenshot installer-vst3.png message
check "the VST 3 message names the system's VST 3 folder" \
    test "$message" = 'The VST 3 plug-in has been successfully installed to: C:\Program Files\Common Files\VST3'
driver message-ok
vst3_module=$(unzip -Z1 "$vst3_archive" | grep -v '/$')
check "the VST 3 bundle is on disk as packed" \
    cmp -s <(unzip -p "$vst3_archive" "$vst3_module") "$drive_c/Program Files/Common Files/VST3/$vst3_module"
check "the installed folder left the list" \
    eventually list_is 'C:\VST\Locked' 'Click here to browse for a specific directory...'

# shellcheck disable=SC2046
click $(driver item-point 'C:\VST\Locked')
# shellcheck disable=SC2046
click $(driver control-point 1003)
message=$(driver message 60)
check "screenshot installer-error.png" screenshot installer-error.png message
check "a read-only folder gives the error message" \
    test "$message" = 'Error encountered, Vornix VSTi has not been installed correctly.'
driver message-ok
check "what could be written stays" test -f "$drive_c/VST/Locked/Quillon/Vornix VSTi.dll"
check "the read-only folder keeps its entry" \
    eventually list_is 'C:\VST\Locked' 'Click here to browse for a specific directory...'

# Browsing: the picker opens on the browse entry; Cancel changes nothing.
browse='Click here to browse for a specific directory...'
list_before=$(driver list)
# shellcheck disable=SC2046
click $(driver item-point "$browse")
check "the browse entry opens the folder picker" driver picker 30
check "screenshot installer-browse.png" screenshot installer-browse.png
# shellcheck disable=SC2046
click $(driver picker-point 2)
check "cancelling the picker leaves the list as it was" test "$(driver list)" = "$list_before"
check "cancelling the picker leaves Install as it was" install_enabled_is 1

# Picking the first drive makes it the "Other: " entry, and Install works there.
# shellcheck disable=SC2046
click $(driver item-point "$browse")
driver picker 30
driver picker-select 0
# shellcheck disable=SC2046
click $(driver picker-point 1)
check "the picked folder replaces the browse entry" eventually list_is 'C:\VST\Locked' 'Other: C:\'
check "the picked folder is selected" eventually selected_is 'Other: C:\'
# shellcheck disable=SC2046
click $(driver control-point 1003)
message=$(driver message 60)
check "installing into the picked folder succeeds" \
    test "$message" = 'Vornix VSTi has been successfully installed to: C:\'
driver message-ok || :
check "the VST 3 part follows there too" test "$(next_message "$message")" = \
    'The VST 3 plug-in has been successfully installed to: C:\Program Files\Common Files\VST3'
driver message-ok
check "the plug-in is in the picked folder" test -f "$drive_c/Quillon/Vornix VSTi.dll"
check "the Other entry stays after installing" eventually list_is 'C:\VST\Locked' 'Other: C:\'

# Browsing again from the Other entry replaces it with the new pick.
# shellcheck disable=SC2046
click $(driver item-point 'Other: C:\')
driver picker 30
driver picker-select 1
# shellcheck disable=SC2046
click $(driver picker-point 1)
check "a second pick replaces the Other entry" eventually list_is 'C:\VST\Locked' 'Other: Z:\'

# shellcheck disable=SC2046
click $(driver control-point 2)
for _ in $(seq 100); do kill -0 "$installer_pid" 2>/dev/null || break; sleep 0.1; done
check "Quit ends the program" bash -c "! kill -0 $installer_pid 2>/dev/null"
installer_pid=""
temp_listing >"$work/temp-after"
check "nothing is left in a temporary folder" cmp -s "$work/temp-before" "$work/temp-after"

echo "e2e: screenshots in $artifacts"
echo "e2e: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
