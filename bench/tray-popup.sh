#!/usr/bin/env bash
# Tray click to panel on screen: a left click on brimora's tray icon until its
# panel popup is mapped, against a right click on copyq's tray icon until its
# tray menu is mapped. Both run started in the tray with fresh HOMEs; each
# click is timed from just before xdotool runs to the X server's map event of
# the popup (xev), and the popup is closed with Escape before the next run.
# With --clients N, N xmessage windows stand on the display throughout, so the
# panel lists a busy desktop. Afterwards both programs open and close their
# popup 50 more times and their VmRSS and Pss are printed (as idle-memory.sh
# reads them), with the ratios.
#
#   bench/tray-popup.sh [--runs N] [--warmup N] [--timeout S] [--clients N] [--brimora PATH]
#
# Without DISPLAY it reruns itself under scripts/with-display.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

usage() { sed -n 's/^#   //p' "$0"; }

args=("$@")
runs=${BENCH_RUNS:-20}
warmup=2
timeout=20
clients=0
cycles=50
brimora=$repo_dir/build/bin/brimora
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --warmup) warmup=$2; shift 2 ;;
    --timeout) timeout=$2; shift 2 ;;
    --clients) clients=$2; shift 2 ;;
    --brimora) brimora=$2; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
  esac
done
check_run_options "$clients"

run_on_display "${args[@]}"
need_tools copyq xdotool xev xwininfo sed awk
[ "$clients" = 0 ] || need_tools xmessage
refuse_running copyq
bench_init

# The other clients on the display, started before either program.
for ((i = 1; i <= clients; i++)); do
  xmessage -geometry "+$((20 + i % 40 * 8))+$((60 + i % 25 * 8))" "client $i" >/dev/null 2>&1 &
  bench_pids+=("$!")
done

# Map events of top-level windows as "WINDOW override", one line each.
coproc MAPS {
  xev -root -event substructure |
    sed -un '/^MapNotify/{n;s/.*window \(0x[0-9a-f]*\), override \([A-Z]*\).*/\1 \2/p}'
}
bench_pids+=("$MAPS_PID")
maps_fd=${MAPS[0]}

drain_maps() {
  local _
  while read -r -t 0.05 -u "$maps_fd" _; do :; done
}

# Prints "X Y WIDTH HEIGHT MAPSTATE" of a window, on the root.
window_info() {
  xwininfo -id "$1" 2>/dev/null | awk -F: '
    /Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
    /^ *Width/ { w = $2 } /^ *Height/ { h = $2 } /Map State/ { m = $2 }
    END { printf "%d %d %d %d %s\n", x, y, w, h, m }'
}

# The centre of a process's tray icon: its small visible window.
icon_centre() {
  local pid=$1 w x y width height _
  for w in $(xdotool search --all --onlyvisible --pid "$pid" --name "" 2>/dev/null); do
    read -r x y width height _ < <(window_info "$w")
    if [ "$width" -le 128 ] && [ "$height" -le 128 ] && [ "$width" -gt 0 ]; then
      echo "$((x + width / 2)) $((y + height / 2))"
      return 0
    fi
  done
  return 1
}

start_in_tray() {
  local tool=$1 log deadline
  shift
  new_home
  [ "$tool" != brimora ] || settle_brimora_in_tray
  log=$bench_work/$tool.log
  spawn "$log" "$@"
  deadline=$((SECONDS + timeout))
  until icon_centre "$spawned_pid" >/dev/null; do
    if ! alive "$spawned_pid" || [ $SECONDS -ge $deadline ]; then
      echo "$tool showed no tray icon within ${timeout}s" >&2
      show_log_tail "$log"
      exit 1
    fi
    sleep 0.1
  done
}

start_in_tray brimora "$brimora"
brimora_pid=$spawned_pid
start_in_tray copyq copyq
copyq_pid=$spawned_pid
# The tray settles its icons once both are in.
sleep 1
read -r brimora_x brimora_y < <(icon_centre "$brimora_pid")
read -r copyq_x copyq_y < <(icon_centre "$copyq_pid")

# One timed click; prints milliseconds into elapsed_ms.
run_once() {
  local tool=$1 x y button t0 t line window override status deadline width
  case "$tool" in
    brimora) x=$brimora_x y=$brimora_y button=1 ;;
    copyq) x=$copyq_x y=$copyq_y button=3 ;;
  esac
  xdotool mousemove "$x" "$y"
  drain_maps
  t0=${EPOCHREALTIME/[.,]/}
  click_now "$button"
  deadline=$((SECONDS + timeout))
  while :; do
    status=0
    read -r -t 0.5 -u "$maps_fd" line || status=$?
    if [ "$status" = 0 ]; then
      t=${EPOCHREALTIME/[.,]/}
      read -r window override <<<"$line"
      # The popup or menu, not a tooltip: override-redirect and wide.
      if [ "$override" = YES ]; then
        width=$(window_info "$window" | awk '{ print $3 }')
        [ "${width:-0}" -ge 150 ] && break
      fi
    elif [ "$status" -le 128 ]; then
      echo "the xev map watcher stopped" >&2
      exit 1
    fi
    if [ $SECONDS -ge $deadline ]; then
      echo "$tool mapped no popup within ${timeout}s of the click" >&2
      exit 1
    fi
  done
  # The popup's keyboard grab may take a moment to hold after the map; until it
  # does, Escape goes elsewhere, so it is pressed again until the popup goes.
  deadline=$((SECONDS + timeout))
  while [ "$(window_info "$window" | awk '{ print $5 }')" = IsViewable ]; do
    [ $SECONDS -lt $deadline ] || { echo "$tool did not close its popup on Escape" >&2; exit 1; }
    xdotool key Escape
    sleep 0.2
  done
  # Past the double-click time, so the next click is a click of its own.
  xdotool mousemove 10 "$((y + 300))"
  sleep 0.6
  elapsed_ms=$(awk -v d=$((t - t0)) 'BEGIN { printf "%.1f", d / 1000 }')
}

brimora_round() { run_once brimora; }
copyq_round() { run_once copyq; }
alternate_rounds brimora_round copyq_round copyq

# Memory after many showings: a panel that keeps what it built would grow here.
for ((i = 1; i <= cycles; i++)); do
  run_once brimora
  run_once copyq
done
read -r b_rss b_pss < <(memory_of "$brimora_pid") || { echo "could not read the memory of brimora" >&2; exit 1; }
read -r c_rss c_pss < <(memory_of "$copyq_pid") || { echo "could not read the memory of copyq" >&2; exit 1; }

report_rounds "tray icon click to mapped popup, ms ($runs runs each, $warmup warm-up, $clients other clients)" \
  "brimora panel" "copyq menu" copyq
echo "memory after $cycles more open/close cycles, MiB"
printf '%-15s %9s %9s\n' tool VmRSS Pss
printf '%-15s %9s %9s\n' brimora "$(mib "$b_rss")" "$(mib "$b_pss")"
printf '%-15s %9s %9s\n' copyq "$(mib "$c_rss")" "$(mib "$c_pss")"
echo "ratio brimora/copyq: VmRSS $(ratio "$b_rss" "$c_rss"), Pss $(ratio "$b_pss" "$c_pss")"
