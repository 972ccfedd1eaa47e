#!/usr/bin/env bash
# Runs one test program on a private X server (Xvfb) with a window manager
# (openbox), so what only a real desktop shows can be tested: frames,
# stacking, moving, opacity. Everything started here is stopped at the end.
set -u
test_program=$1
shift

scratch=$(mktemp -d)
cleanup() {
    [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

# Xvfb picks a free display number itself and writes it to the given fd.
exec 3>"$scratch/display"
# KAVALO_TEST_SCREEN sets another size ("1024x600x24").
Xvfb -displayfd 3 -screen 0 "${KAVALO_TEST_SCREEN:-1280x1024x24}" -nolisten tcp -noreset >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$scratch/display" ] && break
    sleep 0.05
done
exec 3>&-
if [ ! -s "$scratch/display" ]; then
    echo "with-x-server: Xvfb did not start" >&2
    cat "$scratch/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$(head -n1 "$scratch/display")"
export QT_QPA_PLATFORM=xcb
# A private runtime folder, as a desktop session has one.
export XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# No session bus of the desktop the tests were started from: a tray icon
# would go to its notification host and not to the tests' own tray (which
# a test that needs one starts, tests/desktop/trayhost.h).
unset DBUS_SESSION_BUS_ADDRESS

openbox --sm-disable >"$scratch/wm.log" 2>&1 &
wm_pid=$!
# The window manager is ready once it owns the WM selection of screen 0.
wm_ready=
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && { wm_ready=1; break; }
    sleep 0.05
done
if [ -z "$wm_ready" ]; then
    echo "with-x-server: openbox did not start" >&2
    cat "$scratch/wm.log" >&2
    exit 1
fi

"$test_program" "$@"
