#!/usr/bin/env bash
# Tray to capture overlay: a click on "Capture Area" in brimora's open tray
# panel until its full-screen selection overlay is mapped, against a click on
# flameshot's tray icon until its full-screen capture window is mapped. Both
# run from a fresh HOME, in the tray; brimora's panel is opened before the
# clock starts, and each overlay is closed with Escape after, untimed. The end
# is the X server's map event (xev on the root window's substructure).
#
#   bench/panel-capture.sh [--runs N] [--warmup N] [--timeout S] [--brimora PATH]
#
# Without DISPLAY it reruns itself under scripts/with-display.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

usage() { sed -n 's/^#   //p' "$0"; }

args=("$@")
parse_run_options "${BENCH_RUNS:-20}" 2 20 "$@"

run_on_display "${args[@]}"
need_tools flameshot xdotool xev xmessage sed awk
refuse_running flameshot
bench_init

read -r screen_w screen_h < <(xdotool getdisplaygeometry)

# Map events of top-level windows, one line each.
coproc PANEL_MAPS { xev -root -event substructure | sed -un '/^MapNotify/{n;p}'; }
bench_pids+=("$PANEL_MAPS_PID")
maps_fd=${PANEL_MAPS[0]}
drain_maps() {
  local _
  while read -r -t 0.05 -u "$maps_fd" _; do :; done
}

# xev selects its events asynchronously: map probe windows until one shows.
new_home
probe_deadline=$((SECONDS + timeout))
until
  spawn "$bench_work/probe.log" xmessage -timeout "$timeout" bench-probe
  probe_seen=0
  read -r -t 1 -u "$maps_fd" _ && probe_seen=1
  stop_tree "$spawned_pid"
  [ "$probe_seen" = 1 ]
do
  [ $SECONDS -lt $probe_deadline ] || { echo "xev reported no map event within ${timeout}s" >&2; exit 1; }
done
drain_maps

# "X Y" of the centre of a pid's visible windows that satisfy the awk test on w and h.
window_centres() {
  local pid=$1 test=$2 out
  out=$(xdotool search --all --onlyvisible --pid "$pid" --name '' getwindowgeometry --shell %@ 2>/dev/null) || return 0
  awk -F= -v test="$test" '
    /^X=/ { x = $2 } /^Y=/ { y = $2 } /^WIDTH=/ { w = $2 }
    /^HEIGHT=/ {
      h = $2
      ok = (test == "icon") ? (w <= 64 && h <= 64 && w > 4) : (test == "panel") ? (w >= 400 && w <= 520 && h >= 200) : (w >= sw && h >= sh)
      if (ok) print x + int(w / 2), y + int(h / 2), x, y
    }' sw="$screen_w" sh="$screen_h" <<<"$out"
}
full_screen_up() { [ -n "$(window_centres "$1" full)" ]; }

wait_for() {
  local what=$1 deadline=$((SECONDS + timeout))
  shift
  until "$@"; do
    [ $SECONDS -lt $deadline ] || { echo "$what did not happen within ${timeout}s" >&2; exit 1; }
    sleep 0.05
  done
}
icon_of() { window_centres "$1" icon | head -n 1; }
panel_of() { window_centres "$1" panel | head -n 1; }
has_icon() { [ -n "$(icon_of "$1")" ]; }
has_panel() { [ -n "$(panel_of "$1")" ]; }

new_home
settle_brimora_in_tray
# Its one tray icon: the network monitor's icon stays off.
echo 'brimora.networkSpeed.enabled=false' >>"$home_dir/.config/Brimora/Brimora.conf"
spawn "$bench_work/brimora.log" "$brimora"
brimora_pid=$spawned_pid
spawn "$bench_work/flameshot.log" flameshot
flameshot_pid=$spawned_pid
wait_for "brimora's tray icon" has_icon "$brimora_pid"
wait_for "flameshot's tray icon" has_icon "$flameshot_pid"

# Times the click at X Y until a full-screen window of pid is mapped; sets elapsed_ms.
time_click_to_overlay() {
  local pid=$1 x=$2 y=$3 t0 t status deadline
  xdotool mousemove "$x" "$y"
  drain_maps
  deadline=$((SECONDS + timeout))
  t0=${EPOCHREALTIME/[.,]/}
  click_now 1
  while :; do
    status=0
    read -r -t 0.25 -u "$maps_fd" _ || status=$?
    if [ "$status" = 0 ]; then
      t=${EPOCHREALTIME/[.,]/}
      full_screen_up "$pid" && break
    elif [ "$status" -le 128 ]; then
      echo "the xev map watcher stopped" >&2
      exit 1
    fi
    alive "$pid" || { echo "the program exited" >&2; exit 1; }
    [ $SECONDS -lt $deadline ] || { echo "no full-screen window within ${timeout}s" >&2; exit 1; }
  done
  elapsed_ms=$(awk -v d=$((t - t0)) 'BEGIN { printf "%.1f", d / 1000 }')
  # Closed untimed; the overlay's keyboard grab may take a moment to hold.
  deadline=$((SECONDS + timeout))
  while full_screen_up "$pid"; do
    [ $SECONDS -lt $deadline ] || { echo "the overlay did not close" >&2; exit 1; }
    xdotool key Escape
    sleep 0.2
  done
}

brimora_once() {
  local cx cy px py
  read -r cx cy _ < <(icon_of "$brimora_pid")
  xdotool mousemove "$cx" "$cy" click 1
  wait_for "brimora's panel" has_panel "$brimora_pid"
  read -r _ _ px py < <(panel_of "$brimora_pid")
  # "Capture Area" is the second tile of the first row under the header:
  # padding 14, the header, spacing 9, then a 206 × 53 tile beside another and a gap of 8.
  time_click_to_overlay "$brimora_pid" $((px + 14 + 206 + 8 + 103)) $((py + 14 + 28 + 9 + 26))
}

flameshot_once() {
  local cx cy
  read -r cx cy _ < <(icon_of "$flameshot_pid")
  time_click_to_overlay "$flameshot_pid" "$cx" "$cy"
}

alternate_rounds brimora_once flameshot_once flameshot
report_rounds "click to mapped capture overlay, ms ($runs runs each, $warmup warm-up)" brimora flameshot flameshot
