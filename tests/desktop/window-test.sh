#!/usr/bin/env bash
# window-test.sh BINARY
# The game's window on a real X server with no window manager (Xvfb): its
# class is the desktop id, its first size follows the desktop's scale, it
# draws with SDL's software renderer where GL runs on the processor, F11
# covers the screen with input still placed right and a second F11 brings the
# window back, and Esc goes back a screen before it quits from home.
set -euo pipefail

binary=$1
id=io.dunvel.Dunvel
scratch=$(mktemp -d)
xvfb=
game=
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "window test: $*" >&2
  [ -f "$scratch/game.log" ] && cat "$scratch/game.log" >&2
  exit 1
}
for tool in Xvfb xdotool xwininfo xprop xrdb; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (tools/setup.sh lists it)"
done

# A display of our own: the server picks a free number and writes it.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$scratch/display" \
  2>"$scratch/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(cat "$scratch/display")
unset GDK_SCALE WAYLAND_DISPLAY SDL_VIDEODRIVER SDL_RENDER_DRIVER
export SDL_AUDIODRIVER=dummy

# Starts the game and waits for its window; sets $game and $window.
start() {
  "$binary" --no-notice --data-dir "$scratch/data" "$@" >"$scratch/game.log" 2>&1 &
  game=$!
  window=
  for _ in $(seq 100); do
    window=$(xdotool search --pid "$game" --onlyvisible --class "$id" 2>/dev/null | head -n1) || true
    [ -n "$window" ] && break
    kill -0 "$game" 2>/dev/null || fail "the game ended before its window showed"
    sleep 0.1
  done
  [ -n "$window" ] || fail "no window of class $id"
  # Leaving GL for the software renderer can make SDL build the window anew:
  # the one to talk to is the one left standing.
  sleep 1
  window=$(xdotool search --pid "$game" --onlyvisible --class "$id" 2>/dev/null | tail -n1) || true
  [ -n "$window" ] || fail "the window of class $id went away"
}
# A key as the keyboard sends it, to the window under the pointer (there is
# no window manager to give focus).
press() {
  window=$(xdotool search --pid "$game" --onlyvisible --class "$id" 2>/dev/null | tail -n1) || true
  [ -n "$window" ] || fail "no window to press $1 in"
  xdotool mousemove --window "$window" 20 20
  xdotool key "$1"
}
# "X Y W H" of the window on the screen.
geometry() {
  xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}
# Waits up to 5 s for the window to reach "X Y W H".
await_geometry() {
  for _ in $(seq 50); do
    [ "$(geometry)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}
stop() {
  kill "$game" 2>/dev/null || true
  wait "$game" 2>/dev/null || true
  game=
}

# A desktop at 200 % (as its settings write Xft.dpi for X programs).
printf 'Xft.dpi:\t192\n' | xrdb -nocpp -merge
start
xprop -id "$window" WM_CLASS | grep -qF "\"$id\", \"$id\"" ||
  fail "window class: $(xprop -id "$window" WM_CLASS)"
read -r _ _ w h <<<"$(geometry)"
[ "$w x $h" = "1600 x 960" ] || fail "at Xft.dpi 192 the first window is $w x $h, not 1600 x 960"
if command -v glxinfo >/dev/null &&
  glxinfo -B 2>/dev/null | grep -qiE 'renderer string: .*(llvmpipe|softpipe|swrast)'; then
  grep -q "using the software renderer" "$scratch/game.log" ||
    fail "GL is drawn on the processor here, yet the software renderer was not chosen"
fi
stop
xrdb -nocpp -remove
GDK_SCALE=2 start
read -r _ _ w h <<<"$(geometry)"
[ "$w x $h" = "1600 x 960" ] || fail "with GDK_SCALE=2 the first window is $w x $h"
stop
GDK_SCALE=2 start --window 900x500
read -r _ _ w h <<<"$(geometry)"
[ "$w x $h" = "900 x 500" ] || fail "--window 900x500 opened $w x $h"
stop

start
before=$(geometry)
press F11
await_geometry "0 0 1920 1080" || fail "after F11 the window is at $(geometry), not the whole screen"
sleep 0.5
# The start button (465, 100 in the 800 x 480 design, fitted by height and
# centred): the touch lands on it only if the input follows the new size.
xdotool mousemove 1106 855 click 1
# The switch to the mission menu takes a tenth of a second and its loading.
sleep 2
press F11
await_geometry "$before" || fail "a second F11 left the window at $(geometry), not $before"
# On the mission menu Esc goes back home; from home it quits.
press Escape
sleep 2
kill -0 "$game" 2>/dev/null || fail "Esc quit at once: the click in fullscreen did not reach the start button"
press Escape
for _ in $(seq 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game" 2>/dev/null && fail "Esc on the home screen did not quit"
wait "$game" || fail "the game quit with status $?"
game=
echo "window test: class $id, 1600 x 960 at scale 2, F11 covers and restores, Esc goes back then quits"
