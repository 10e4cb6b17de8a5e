#!/usr/bin/env bash
# Builds the .deb from a configured and built tree and checks it as a
# distribution would: its contents and control data, lintian, the AppStream
# metainfo and the menu entry, and that the program unpacked into a scratch
# root starts and opens a window.
#
#   package_check.sh BUILD-DIR
set -uo pipefail

build=$(readlink -f "${1:?usage: package_check.sh BUILD-DIR}")

. "$(dirname "$(readlink -f "$0")")/../shellkit.sh"
# A network of its own: the unpacked program's X server then has its socket
# in a namespace no other run's programs look in.
TAVLO_NETWORK_OPTIONAL=1 in_own_network "$0" "$@"
unset QT_QPA_PLATFORM
export QT_LOGGING_RULES="qt.multimedia*=false"
# No session bus: left unnamed, D-Bus would start one of its own for the
# display (autolaunch), which outlives the copy and held up the next one's
# start.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
start_x 1280x1024x24

fail() {
    echo "FAIL: $*"
    exit 1
}

step "cpack -G DEB"
(cd "$build" && cpack -G DEB -B "$work/out") > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
debs=("$work"/out/tavlo_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single tavlo_*.deb"
deb=${debs[0]}

step "contents"
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' > "$work/contents"
for path in /usr/games/tavlo /usr/share/tavlo/tavlo.txt /usr/share/applications/tavlo.desktop \
            /usr/share/icons/hicolor/scalable/apps/tavlo.svg /usr/share/man/man6/tavlo.6.gz \
            /usr/share/metainfo/org.tavlo.Tavlo.metainfo.xml /usr/share/doc/tavlo/copyright \
            /usr/share/doc/tavlo/changelog.gz; do
    grep -qxF "$path" "$work/contents" || fail "the package lacks $path"
done
for size in 16 24 32 48 64 128 256; do
    grep -qxF "/usr/share/icons/hicolor/${size}x${size}/apps/tavlo.png" "$work/contents" \
        || fail "the package lacks the ${size} px icon"
done
# Removing the package must leave nothing: everything it holds is a plain
# file or folder under /usr that dpkg owns, and no script makes more.
grep -v '^/usr' "$work/contents" | grep -vx '/' && fail "the package puts files outside /usr"
mkdir "$work/control"
dpkg-deb -e "$deb" "$work/control"
for script in preinst postinst prerm postrm conffiles; do
    [ -e "$work/control/$script" ] && fail "the package carries a $script"
done

step "control data"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tavlo ] || fail "package name $(field Package)"
[ "$(field Section)" = games ] || fail "section $(field Section)"
# Computed from the binary by dpkg-shlibdeps, versioned.
for lib in libqt6widgets6 libqt6network6 libc6; do
    field Depends | grep -Eq "(^|, )$lib \(>= " || fail "Depends lacks a versioned $lib: $(field Depends)"
done
# The sound server's client library is loaded only when a sound plays.
field Recommends | grep -Eq "(^|, )libpulse0($|,| )" || fail "Recommends lacks libpulse0: $(field Recommends)"

step "apt resolves it on a system with nothing installed"
# A simulated install against an empty package status: every dependency
# must come from the distribution's archive, as on a fresh Debian 12.
if compgen -G "/var/lib/apt/lists/*_Packages*" > /dev/null; then
    : > "$work/empty-status"
    apt-get -s -o Dir::State::status="$work/empty-status" install "$deb" > "$work/apt.log" 2>&1 \
        || { cat "$work/apt.log"; fail "apt cannot install the package on an empty system"; }
    grep -q '^Inst tavlo ' "$work/apt.log" || { cat "$work/apt.log"; fail "apt would not install tavlo"; }
else
    fail "apt has no package lists to resolve the dependencies from: run apt-get update (scripts/install-deps.sh does when they are empty)"
fi

step "lintian"
lintian --fail-on error "$deb" > "$work/lintian.log" 2>&1
rc=$?
cat "$work/lintian.log"
[ $rc -eq 0 ] || fail "lintian reports errors"

step "scratch root"
root="$work/root"
dpkg -x "$deb" "$root" || fail "dpkg -x failed"
file "$root/usr/games/tavlo" | grep -q "ELF.*, stripped" || fail "the program is not a stripped ELF binary"
zcat "$root/usr/share/man/man6/tavlo.6.gz" | grep -q '^\.TH TAVLO 6' || fail "the man page is not tavlo(6)"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.tavlo.Tavlo.metainfo.xml" \
    || fail "appstreamcli rejects the metainfo"
desktop-file-validate "$root/usr/share/applications/tavlo.desktop" || fail "the menu entry is invalid"
grep -qx 'Exec="/usr/games/tavlo"' "$root/usr/share/applications/tavlo.desktop" \
    || fail "the menu entry does not start /usr/games/tavlo"
for size in 16 256; do
    identify -format '%w %h' "$root/usr/share/icons/hicolor/${size}x${size}/apps/tavlo.png" | grep -qx "$size $size" \
        || fail "the ${size} px icon has the wrong size"
done

step "the unpacked program starts"
# Started as the menu entry starts it: in its own folder.
(cd "$root/usr/games" && exec ./tavlo) > "$work/run.log" 2>&1 &
pid=$!
pids+=("$pid")
within 20 sh -c "timeout 10 xdotool search --all --onlyvisible --pid $pid '' | grep -q ." \
    || { cat "$work/run.log"; x_state; fail "no window from the unpacked program"; }
kill -0 "$pid" || fail "the program ended by itself"

echo "PASS: $(basename "$deb") built, checked by lintian and appstreamcli, and runs from a scratch root"
