#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR under /usr, as the package
# does, and checks what a desktop reads of it: the menu entry and the
# metainfo pass their validators, every icon size is there at its size, and
# the mark beside the program file's folder tells it it is installed.
set -euo pipefail
build=$1
id=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

fail() { echo "check-installed-files: $*" >&2; exit 1; }

DESTDIR="$root/kavalo" cmake --install "$build" --prefix /usr --component kavalo >/dev/null
DESTDIR="$root/feed" cmake --install "$build" --prefix /usr --component kavalo-feed >/dev/null
usr="$root/kavalo/usr"

[ -x "$usr/bin/kavalo" ] || fail "no usr/bin/kavalo"
[ -x "$root/feed/usr/bin/kavalo-feed" ] || fail "no usr/bin/kavalo-feed in its own component"
[ ! -e "$usr/bin/kavalo-feed" ] || fail "kavalo-feed went into the program's component"
[ -f "$usr/bin/../share/kavalo/installed" ] || fail "no mark share/kavalo/installed beside bin"

desktop-file-validate "$usr/share/applications/$id.desktop"
appstreamcli validate --no-net --pedantic "$usr/share/metainfo/$id.metainfo.xml"

# A PNG's width and height are the big-endian words at bytes 16 and 20.
for size in 16 22 24 32 48 64 128 256; do
    icon="$usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ -f "$icon" ] || fail "no $size px icon"
    read -r width height < <(od -An -tu1 -j16 -N8 "$icon" |
        awk '{ print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }')
    [ "$width" = "$size" ] && [ "$height" = "$size" ] || fail "$icon is ${width}x$height"
done

grep -q '<svg' "$usr/share/icons/hicolor/scalable/apps/$id.svg" || fail "no scalable icon"
warnings=$(groff -man -ww -z "$usr/share/man/man1/kavalo.1" 2>&1) || fail "the manual page does not format"
[ -z "$warnings" ] || fail "the manual page has warnings: $warnings"

# Nothing else: an unknown file in the package is a mistake to see.
expected=$(printf '%s\n' bin/kavalo share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
    share/kavalo/installed share/man/man1/kavalo.1 share/icons/hicolor/scalable/apps/$id.svg \
    $(for s in 16 22 24 32 48 64 128 256; do echo share/icons/hicolor/${s}x$s/apps/$id.png; done) | sort)
actual=$(cd "$usr" && find . -type f | sed 's|^\./||' | sort)
[ "$expected" = "$actual" ] || fail "installed files differ:
$(diff <(echo "$expected") <(echo "$actual"))"
echo "check-installed-files: all good"
